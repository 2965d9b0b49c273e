// Standard error pointed at a temporary file for as long as a StderrCatch lives, so that what a
// library prints there (the sound driver's search for a card) can be kept out of the terminal.
// finish() restores standard error and returns what was caught, one line each. When the file cannot
// be made, nothing is caught and the messages go through. Internal to engine/audio.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace eyrie {

class StderrCatch {
  public:
    StderrCatch();
    ~StderrCatch() { restore(); }
    StderrCatch(const StderrCatch&) = delete;
    StderrCatch& operator=(const StderrCatch&) = delete;

    std::vector<std::string> finish();

  private:
    void restore();

    std::FILE* file_ = nullptr;
    int saved_ = -1;  // the real standard error while caught
};

}  // namespace eyrie
