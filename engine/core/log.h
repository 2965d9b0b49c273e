// The engine's log: every line goes to standard error and into a buffer that tests and scenarios read.
// The buffer is bounded, so a run of days cannot fill memory with it: past kMaxLines lines (or kMaxBytes
// of text) the oldest half is dropped and counted. Standard error still receives every line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eyrie {

class Log {
  public:
    static constexpr std::size_t kMaxLines = 20000;
    static constexpr std::size_t kMaxBytes = std::size_t{4} * 1024 * 1024;

    void write(std::string_view line);
    // The lines kept, oldest first.
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    int count(std::string_view text) const;  // kept lines that contain `text`
    // Lines written but no longer kept, the oldest of the run.
    std::size_t dropped() const { return dropped_; }
    void clear() {
        lines_.clear();
        bytes_ = 0;
    }
    // Benchmarks and quiet runs keep the buffer but stop echoing to standard error.
    void setEcho(bool echo) { echo_ = echo; }
    bool echo() const { return echo_; }

  private:
    void dropOldestHalf();

    std::vector<std::string> lines_;
    std::size_t bytes_ = 0;
    std::size_t dropped_ = 0;
    bool echo_ = true;
};

}  // namespace eyrie
