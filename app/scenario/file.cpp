#include "app/scenario/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace eyrie::app {

namespace {

// Closes the descriptor on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

std::string sizeText(std::size_t bytes) {
    return std::to_string(bytes / (1u << 20)) + " MB";
}

}  // namespace

ScenarioText readScenarioText(const std::string& file) {
    // Without blocking, so that opening a pipe nobody writes to returns at once; the type is checked on
    // what was opened, so the file cannot be swapped between the check and the read.
    Descriptor in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (in.fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {"", "no such file"};
        return {"", "it cannot be read"};
    }
    struct stat status {};
    if (::fstat(in.fd, &status) != 0)
        return {"", "it cannot be read"};
    if (S_ISDIR(status.st_mode))
        return {"", "it is a folder"};
    if (!S_ISREG(status.st_mode))
        return {"", "it is not a regular file"};
    const std::string tooLarge = "it is larger than " + sizeText(kMaxScenarioBytes);
    if (static_cast<unsigned long long>(status.st_size) > kMaxScenarioBytes)
        return {"", tooLarge};
    // A regular file never blocks; the read stops past the cap in case the file grows meanwhile.
    std::string text;
    text.resize(kMaxScenarioBytes + 1);
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(in.fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {"", "it cannot be read"};
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (got > kMaxScenarioBytes)
        return {"", tooLarge};
    text.resize(got);
    return {std::move(text), ""};
}

}  // namespace eyrie::app
