/*
 * Redirects standard error at the descriptor level, so output that bypasses stdio is caught too.
 * The constructor keeps a duplicate of the real descriptor; finish() reads the temporary file back
 * before restore() closes it, since closing also deletes it.
 */
#include "engine/audio/stderr_catch.h"

#include <unistd.h>

namespace eyrie {

StderrCatch::StderrCatch() {
    std::fflush(stderr);
    file_ = std::tmpfile();
    saved_ = file_ ? ::dup(STDERR_FILENO) : -1;
    if (saved_ < 0 || ::dup2(::fileno(file_), STDERR_FILENO) < 0)
        restore();
}

std::vector<std::string> StderrCatch::finish() {
    std::vector<std::string> lines;
    if (saved_ >= 0 && file_) {
        std::fflush(stderr);
        std::rewind(file_);
        char buffer[1024];
        std::string line;
        while (std::fgets(buffer, sizeof buffer, file_)) {
            line += buffer;
            if (line.back() != '\n')
                continue;  // a line longer than the buffer: read on
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            if (!line.empty())
                lines.push_back(line);
            line.clear();
        }
        // Text that ended without a newline still counts as a line.
        if (!line.empty())
            lines.push_back(line);
    }
    restore();
    return lines;
}

void StderrCatch::restore() {
    // Each member is reset once released, so the destructor can call this again after finish().
    if (saved_ >= 0) {
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

}  // namespace eyrie
