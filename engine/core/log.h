// The engine's log: every line goes into a buffer that tests and scenarios read, to standard error when
// its level is high enough for the terminal, and to a log file when one is open.
//
// Each line has a level. Info is the game's and the engine's own account of what happens ("Water",
// "platform: open URL ..."); a warning says something went wrong that the run survives; an error says
// something the player may notice was lost (progress not saved, a routine stopped). A line written
// without a level is a warning: most of the engine's lines report a misuse or a failure.
//
// Text is made safe once, here, so no caller can forget: control characters (ESC, CR, DEL, the C1
// controls) and bytes that are not UTF-8 become escapes (\r, \t, \x1B, \u009B); readable UTF-8 stays as
// it is. A line break inside a message starts a continuation line indented by four spaces, so a message
// of several lines reads as one and nothing inside a message can pass for a line of its own. The buffer
// holds this escaped text: what `expect log` reads is exactly what the terminal and the file show.
//
// The buffer is bounded, so a run of days cannot fill memory with it: past kMaxLines lines (or kMaxBytes
// of text) the oldest half is dropped and counted. The file is bounded too (see LogFile).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace eyrie {

enum class LogLevel { Info, Warning, Error };
std::string_view logLevelName(LogLevel level);  // "info", "warning", "error"

// `text` as the log keeps it (see above).
std::string escapeLogText(std::string_view text);

// A log file of bounded size: appended to, and once the next line would take it past `maxBytes` the
// file becomes FILE.1 (replacing an older one) and a fresh FILE is started. So at most about twice
// maxBytes is kept, the newest lines always among it. Each line is written at once, so a crash loses
// nothing that was logged.
class LogFile {
  public:
    static constexpr std::size_t kDefaultMaxBytes = std::size_t{2} * 1024 * 1024;

    LogFile() = default;
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Opens `file` for appending, making its folder first; false with a one-line reason.
    bool open(const std::filesystem::path& file, std::size_t maxBytes, std::string& error);
    bool isOpen() const { return fd_ >= 0; }
    const std::filesystem::path& path() const { return path_; }
    // Appends `text` and a line break; false with a reason when the file can no longer be written (it
    // is closed then).
    bool append(std::string_view text, std::string& error);
    void close();

  private:
    bool rotate(std::string& error);

    std::filesystem::path path_;
    int fd_ = -1;
    std::size_t size_ = 0;
    std::size_t maxBytes_ = kDefaultMaxBytes;
};

class Log {
  public:
    static constexpr std::size_t kMaxLines = 20000;
    static constexpr std::size_t kMaxBytes = std::size_t{4} * 1024 * 1024;

    void write(std::string_view line, LogLevel level = LogLevel::Warning);
    void info(std::string_view line) { write(line, LogLevel::Info); }
    void error(std::string_view line) { write(line, LogLevel::Error); }
    // The lines kept, oldest first, as escaped (see above).
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    int count(std::string_view text) const;  // kept lines that contain `text`
    // Lines written but no longer kept, the oldest of the run.
    std::size_t dropped() const { return dropped_; }
    void clear() {
        lines_.clear();
        bytes_ = 0;
    }

    // The terminal: lines of `echoLevel()` and above go to standard error while echo is on. Benchmarks
    // and quiet runs keep the buffer but stop echoing; a play run echoes warnings and errors only.
    void setEcho(bool echo) { echo_ = echo; }
    bool echo() const { return echo_; }
    void setEchoLevel(LogLevel level) { echoLevel_ = level; }
    LogLevel echoLevel() const { return echoLevel_; }

    // Every line from now on also goes to `file`, with the time and its level. A file that cannot be
    // opened, or later written, is left alone with one warning and the run goes on without it.
    bool openFile(const std::filesystem::path& file, std::size_t maxBytes = LogFile::kDefaultMaxBytes);
    const LogFile& file() const { return file_; }

  private:
    void keep(std::string line);
    void dropOldestHalf();

    std::vector<std::string> lines_;
    std::size_t bytes_ = 0;
    std::size_t dropped_ = 0;
    bool echo_ = true;
    LogLevel echoLevel_ = LogLevel::Info;
    LogFile file_;
};

}  // namespace eyrie
