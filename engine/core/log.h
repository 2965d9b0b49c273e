// The engine's log: every line goes to standard error and into a buffer that tests and scenarios read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eyrie {

class Log {
  public:
    void write(std::string_view line);
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    int count(std::string_view text) const;  // lines that contain `text`
    void clear() { lines_.clear(); }
    // Benchmarks and quiet runs keep the buffer but stop echoing to standard error.
    void setEcho(bool echo) { echo_ = echo; }
    bool echo() const { return echo_; }

  private:
    std::vector<std::string> lines_;
    bool echo_ = true;
};

}  // namespace eyrie
