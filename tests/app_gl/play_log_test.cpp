// Where a play run's log goes: the terminal shows its warnings and errors only (every line with
// --verbose), and the whole log is kept in the state folder's log file. A tool run (here a screenshot)
// prints what it always did and keeps no file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace eyrie::app {
namespace {

namespace fs = std::filesystem;

// A line the game logs as info on the first frame of the main menu.
constexpr const char* kInfoLine = "**************Baner Loaded*************";

class PlayLog : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/eyrie-play-log-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The built command's exit code; `terminal` is what it wrote to standard error. (One process per
    // run: a process opens the game's window once.) A busy display server sometimes does not answer
    // the window's probe in time: such a run is tried again, twice at most.
    int play(const std::string& args, std::string& terminal) {
        int code = runOnce(args, terminal);
        for (int retry = 0; retry < 2 && noWindow(terminal); ++retry)
            code = runOnce(args, terminal);
        return code;
    }

    int runOnce(const std::string& args, std::string& terminal) {
        const std::string binary = EYRIE_BINARY_DIR "/app/eyrie";
        const fs::path err = dir_ / "stderr.txt";
        // Bounded: a run that never ends fails this test instead of holding the whole program.
        const std::string command = "timeout 60 env XDG_STATE_HOME='" + (dir_ / "state").string() + "' '" +
                                    binary + "' " + args + " --scene MainMenu --frames 3 --store '" +
                                    (dir_ / "p.db").string() + "' >/dev/null 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        std::ifstream in(err);
        std::ostringstream text;
        text << in.rdbuf();
        terminal = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static bool noWindow(const std::string& terminal) {
        return terminal.find("cannot open the game's window") != std::string::npos;
    }

    std::string logFile() const {
        std::ifstream in(dir_ / "state" / "eyrie" / "eyrie.log");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir_;
};

TEST_F(PlayLog, PlayKeepsInfoLinesInTheFileAndVerboseEchoesThem) {
    std::string terminal;
    const int code = play("", terminal);
    if (noWindow(terminal))
        GTEST_SKIP() << "no display: " << terminal;
    ASSERT_EQ(code, 0) << terminal;
    EXPECT_EQ(terminal.find(kInfoLine), std::string::npos) << terminal;
    EXPECT_NE(logFile().find(std::string(" info: ") + kInfoLine), std::string::npos) << logFile();

    const int verbose = play("--verbose", terminal);
    if (noWindow(terminal))
        GTEST_SKIP() << "no display: " << terminal;
    ASSERT_EQ(verbose, 0) << terminal;
    EXPECT_NE(terminal.find(kInfoLine), std::string::npos) << terminal;
}

TEST_F(PlayLog, AnUnwritableStateFolderIsOneWarningAndTheGameGoesOn) {
    std::ofstream(dir_ / "state") << "a file where the folder should be";
    std::string terminal;
    const int code = play("", terminal);
    if (noWindow(terminal))
        GTEST_SKIP() << "no display: " << terminal;
    ASSERT_EQ(code, 0) << terminal;
    std::size_t warnings = 0;
    for (std::size_t at = terminal.find("log: no log file this run"); at != std::string::npos;
         at = terminal.find("log: no log file this run", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 1u) << terminal;
}

TEST_F(PlayLog, AScreenshotRunPrintsAsBeforeAndKeepsNoFile) {
    std::string terminal;
    const int code = play("--screenshot '" + (dir_ / "shot.png").string() + "'", terminal);
    if (noWindow(terminal))
        GTEST_SKIP() << "no display: " << terminal;
    ASSERT_EQ(code, 0) << terminal;
    EXPECT_NE(terminal.find(kInfoLine), std::string::npos) << terminal;
    EXPECT_FALSE(fs::exists(dir_ / "state"));
}

}  // namespace
}  // namespace eyrie::app
