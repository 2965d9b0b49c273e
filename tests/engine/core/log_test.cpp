// The log: text made safe once at its sink, the same in the buffer, on the terminal and in the file;
// levels and the terminal's threshold; the buffer and the file bounded, the file never stopping the run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core.h"

namespace eyrie {
namespace {

namespace fs = std::filesystem;

// Each test that writes files declares this ahead of its Log, so the log is destroyed before its
// folder is removed.
class TempFolder {
  public:
    TempFolder() {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/eyrie-log-test-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempFolder() {
        // With an error code, remove_all reports a filesystem error through ec instead of
        // throwing, and an exception leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

std::string readFile(const fs::path& file) {
    // Binary mode keeps the bytes exactly as the log wrote them. A file that cannot be opened
    // reads as empty text, not as an error.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LogText, ControlCharactersAreEscapedAndReadableTextIsKept) {
    struct Case {
        const char* name;
        std::string raw;
        std::string kept;
    };
    const Case cases[] = {
        {"plain text", "Screenshot saved to /tmp/a b.png", "Screenshot saved to /tmp/a b.png"},
        {"a backslash stays", "C:\\x1B", "C:\\x1B"},
        {"escape sequence", "b\x1B[31m red", "b\\x1B[31m red"},
        {"carriage return", "ok\rFAKE", "ok\\rFAKE"},
        {"tab", "a\tb", "a\\tb"},
        {"nul and its neighbours", std::string("a\0b\x01\x1F", 5), "a\\x00b\\x01\\x1F"},
        {"delete", "a\x7F", "a\\x7F"},
        {"UTF-8 of every length", "\xC3\xA9 \xE2\x80\x93 \xE6\x97\xA5 \xF0\x9F\xA6\x85",
         "\xC3\xA9 \xE2\x80\x93 \xE6\x97\xA5 \xF0\x9F\xA6\x85"},
        {"C1 control as UTF-8",
         "a\xC2\x9B"
         "31m",
         "a\\u009B31m"},
        {"first character after the C1 controls", "\xC2\xA0", "\xC2\xA0"},
        {"bytes that are not UTF-8", "\xFF \xC0\xAF \xED\xA0\x80 \xE6\x97",
         "\\xFF \\xC0\\xAF \\xED\\xA0\\x80 \\xE6\\x97"},
        {"line breaks ending a message", "done\r\n\n", "done"},
        {"a line inside a message continues indented", "message: a\nb\x1B[31m", "message: a\n    b\\x1B[31m"},
        {"a Windows line break inside", "a\r\nb", "a\n    b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(escapeLogText(c.raw), c.kept);
    }
}

// One message of several lines reads as one on the terminal: nothing inside it starts a line of its own.
TEST(LogText, TheBufferTheTerminalAndTheFileHoldTheSameEscapedText) {
    TempFolder temp;
    Log log;
    // The folder "state" does not exist yet, so this also needs openFile to create it.
    ASSERT_TRUE(log.openFile(temp.path() / "state" / "eyrie.log"));
    ::testing::internal::CaptureStderr();
    log.write("HandleRewardedAdFailedToLoad event received with message: a\nb\x1B[31m");
    const std::string terminal = ::testing::internal::GetCapturedStderr();
    const std::string kept = "HandleRewardedAdFailedToLoad event received with message: a\n    b\\x1B[31m";
    // Asserted, not expected, because the next check reads element 0.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], kept);
    EXPECT_EQ(terminal, kept + "\n");
    // The log is still open here, so the line must have reached the file by the time write
    // returns.
    const std::string file = readFile(temp.path() / "state" / "eyrie.log");
    // Only the tail is compared, which leaves open what the file puts ahead of the level. The
    // level itself appears in the file but not in the buffer or on the terminal.
    EXPECT_TRUE(file.ends_with(" warning: " + kept + "\n")) << file;
    EXPECT_EQ(file.find('\x1B'), std::string::npos);
}

// Every line reaches the buffer and the file; the terminal gets those at its level and above.
TEST(LogLevels, TheTerminalShowsItsLevelAndAboveAndTheFileEverything) {
    TempFolder temp;
    Log log;
    log.setEchoLevel(LogLevel::Warning);
    ASSERT_TRUE(log.openFile(temp.path() / "eyrie.log"));
    ::testing::internal::CaptureStderr();
    log.info("Water");
    // write without a level counts as a warning, so it sits exactly on the threshold and must
    // still be shown.
    log.write("setParent: refused");
    log.error("Could not save");
    const std::string terminal = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(terminal, "setParent: refused\nCould not save\n");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Water", "setParent: refused", "Could not save"}));
    const std::string file = readFile(temp.path() / "eyrie.log");
    for (const char* line : {" info: Water\n", " warning: setParent: refused\n", " error: Could not save\n"})
        EXPECT_NE(file.find(line), std::string::npos) << line << " in " << file;

    // The new threshold applies from the next line on: "Water", held back earlier, is not shown
    // again.
    log.setEchoLevel(LogLevel::Info);
    ::testing::internal::CaptureStderr();
    log.info("1");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "1\n");
}

// The file stays bounded: past its cap it becomes FILE.1 and a fresh one starts; an old file already
// past the cap is moved aside when opened. The newest lines are always in FILE.
TEST(LogFileSize, RotatesAtTheCapKeepingOnePreviousFile) {
    TempFolder temp;
    const fs::path file = temp.path() / "eyrie.log";
    const fs::path previous = temp.path() / "eyrie.log.1";
    constexpr std::size_t kCap = 1000;
    // The unnamed stream closes at the end of this statement, so all 1011 bytes (1010 letters and
    // a line break) are on disk before the log opens the file.
    std::ofstream(file) << std::string(kCap + 10, 'o') << '\n';
    Log log;
    log.setEcho(false);
    ASSERT_TRUE(log.openFile(file, kCap));
    EXPECT_EQ(fs::file_size(previous), kCap + 11) << "the old full file moved aside";
    // The levels and texts alone come to 2890 bytes, which cannot fit in two files of 1000, so at
    // least two rotations happen and the first already replaces the file of letters.
    for (int i = 0; i < 200; ++i) {
        log.info("line " + std::to_string(i));
        ASSERT_LE(fs::file_size(file), kCap);
        // The larger bound is for the old file, which stays as FILE.1 until the first rotation.
        ASSERT_LE(fs::file_size(previous), kCap + 11);
    }
    EXPECT_NE(readFile(file).find("info: line 199\n"), std::string::npos);
    EXPECT_EQ(readFile(previous).find("ooo"), std::string::npos) << "only one previous file is kept";
    log.info(std::string(3 * kCap, 'x'));
    EXPECT_LE(fs::file_size(file), kCap) << "a line longer than the cap is cut";
    EXPECT_NE(readFile(file).find("(cut)"), std::string::npos);
}

// A log file that cannot be kept costs one warning, and the log goes on without it.
TEST(LogFileSize, AFileThatCannotBeOpenedIsOneWarningAndTheLogGoesOn) {
    TempFolder temp;
    // A regular file in the folder's place makes creating the folder fail whatever the user's
    // permissions.
    std::ofstream(temp.path() / "a-file") << "x";
    // Nothing reads this pipe, and an ordinary blocking open for writing would wait for a reader,
    // so the test finishes only if openFile does not wait.
    ASSERT_EQ(mkfifo((temp.path() / "pipe").c_str(), 0600), 0);
    struct Case {
        const char* name;
        fs::path file;
        const char* reason;
    };
    const Case cases[] = {
        {"a file where the folder should be", temp.path() / "a-file" / "eyrie" / "eyrie.log",
         "cannot make the folder"},
        {"a folder where the file should be", temp.path(), "cannot open"},
        {"a pipe where the file should be", temp.path() / "pipe", "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        log.setEcho(false);
        EXPECT_FALSE(log.openFile(c.file));
        EXPECT_FALSE(log.file().isOpen());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.lines()[0].starts_with("log: no log file this run (")) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos) << log.lines()[0];
        log.info("Water");
        // One warning plus this line: writing after the failure adds no second warning.
        EXPECT_EQ(log.lines().size(), 2u);
    }
}

TEST(LogBuffer, StaysBoundedAndKeepsTheNewestLines) {
    struct Case {
        const char* name;
        std::size_t lineLength;
        std::size_t writes;
    };
    // The first case writes over three times the line limit. The second writes 45 lines of a tenth
    // of the byte limit each, about four and a half times what may be kept.
    const Case cases[] = {
        {"many short lines", 10, 3 * Log::kMaxLines + 7},
        {"few long lines", Log::kMaxBytes / 10, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        log.setEcho(false);
        std::size_t longest = 0;
        for (std::size_t i = 0; i < c.writes; ++i) {
            std::string line = std::to_string(i) + ":";
            // Padding gives every line the same length, while the number in front still tells
            // which write it came from.
            line.resize(c.lineLength, 'x');
            log.write(line);
            ASSERT_LE(log.lines().size(), Log::kMaxLines);
            if (c.writes < 100) {  // few lines: cheap to add up after every write
                std::size_t bytes = 0;
                for (const std::string& kept : log.lines())
                    bytes += kept.size();
                ASSERT_LE(bytes, Log::kMaxBytes);
            }
            longest = std::max(longest, log.lines().size());
        }
        EXPECT_EQ(log.lines().size() + log.dropped(), c.writes) << "every line kept or counted";
        EXPECT_TRUE(log.lines().back().starts_with(std::to_string(c.writes - 1) + ":"));
        // The final count depends on how long ago the last drop was, so it is held against the
        // peak: if 10 lines were the most ever kept, at least 5 must remain.
        EXPECT_GE(log.lines().size(), longest / 2) << "only the oldest half goes at a time";
    }
}

}  // namespace
}  // namespace eyrie
