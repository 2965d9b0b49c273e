/*
 * Finds out how far a connection to an X11 display gets: the name is parsed into a local or TCP
 * address, a socket is connected, the set-up request is sent and the first reply byte is awaited.
 * The step that fails decides the answer. One deadline, set once the name has parsed, is passed to
 * the connecting helpers and to the final wait, so time spent connecting is taken from the time
 * left for the reply. The helpers return an open descriptor or -1, and a Socket in probeX11Display
 * then owns it until return.
 */
#include "engine/window/display_probe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstring>

namespace eyrie {
namespace {

constexpr int kFirstX11Port = 6000;

// A socket that closes itself.
class Socket {
  public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor a second time, perhaps after the number had been
    // given to something else.
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

// Whole milliseconds left, rounded down and held at 0 once the deadline has passed: poll would
// take a negative timeout as "wait without end".
int remainingMs(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Connects without blocking past the deadline; true once connected.
bool connectBy(int fd, const sockaddr* address, socklen_t length,
               std::chrono::steady_clock::time_point deadline) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (::connect(fd, address, length) == 0)
        return true;
    // EINPROGRESS means the attempt goes on in the background; other errors are final.
    if (errno != EINPROGRESS)
        return false;
    pollfd waiting{.fd = fd, .events = POLLOUT, .revents = 0};
    if (::poll(&waiting, 1, remainingMs(deadline)) != 1)
        return false;
    // Becoming writable says only that the attempt has ended. A refused connection wakes poll too,
    // so SO_ERROR tells success (0) from failure.
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

// The local server's socket: Linux's abstract name first, then the file.
int connectLocal(int number, std::chrono::steady_clock::time_point deadline) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    // Each name gets a fresh socket, and the one that failed is closed before the next try.
    for (bool abstract : {true, false}) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        // Zeroing the struct supplies the leading zero byte of the abstract name and the
        // terminator of the file path.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::size_t offset = abstract ? 1 : 0;  // an abstract name starts with a zero byte
        std::memcpy(address.sun_path + offset, path.data(), path.size());
        // Abstract names are compared over their whole length, so no trailing byte may be counted.
        // For display 0 the path has 17 characters, and both forms add 18 to the offset: 1 + 17 +
        // 0 abstract, 0 + 17 + 1 as a file.
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() +
                                                   (abstract ? 0 : 1));
        if (connectBy(fd, reinterpret_cast<const sockaddr*>(&address), length, deadline))
            return fd;
        ::close(fd);
    }
    return -1;
}

int connectTcp(const std::string& host, int number, std::chrono::steady_clock::time_point deadline) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(kFirstX11Port + number).c_str(), &hints, &found) != 0)
        return -1;
    int connected = -1;
    // Tries the addresses in the order they were found, all against the same deadline, and stops
    // at the first that connects.
    for (addrinfo* a = found; a && connected < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        if (connectBy(fd, a->ai_addr, a->ai_addrlen, deadline))
            connected = fd;
        else
            ::close(fd);
    }
    ::freeaddrinfo(found);
    return connected;
}

}  // namespace

X11Address parseX11Display(std::string_view name) {
    // The last colon splits the name, since a host may hold colons itself: "::1:0" gives host
    // "::1" and display 0.
    const std::size_t colon = name.rfind(':');
    if (colon == std::string_view::npos || colon + 1 >= name.size())
        return {};
    std::string_view host = name.substr(0, colon);
    if (host.ends_with(':'))
        return {};  // DECnet ("host::0") is not spoken here
    if (host == "unix")
        host = {};
    if (host.find('/') != std::string_view::npos)
        return {};  // "host/unix:0" and launchd paths: left to SDL
    const std::string_view rest = name.substr(colon + 1);
    int number = -1;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    // Digits may be followed by the end or by a dot: "1.0" gives 1 and the screen part is dropped,
    // while "1x" is refused. The end is tested before *end is read, and the sign is tested because
    // from_chars accepts a minus.
    if (error != std::errc() || number < 0 || (end != rest.data() + rest.size() && *end != '.'))
        return {};
    return {.host = std::string(host), .number = number};
}

DisplayAnswer probeX11Display(std::string_view name, std::chrono::milliseconds timeout) {
    const X11Address address = parseX11Display(name);
    if (address.number < 0)
        return DisplayAnswer::NotX11;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const int fd = address.host.empty() ? connectLocal(address.number, deadline)
                                        : connectTcp(address.host, address.number, deadline);
    if (fd < 0)
        return DisplayAnswer::Unreachable;
    const Socket socket(fd);
    // The set-up request: little-endian, protocol 11.0, no authorisation.
    const unsigned char request[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // MSG_NOSIGNAL turns a closed connection into an error return; without it SIGPIPE would by
    // default end the program.
    if (::send(fd, request, sizeof request, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof request))
        return DisplayAnswer::Unreachable;
    pollfd waiting{.fd = fd, .events = POLLIN, .revents = 0};
    // Repeats only when a signal interrupts poll. The wait is worked out anew from the deadline,
    // so signals do not lengthen it.
    while (true) {
        const int ready = ::poll(&waiting, 1, remainingMs(deadline));
        if (ready > 0) {
            unsigned char reply = 0;
            // One byte is enough, whatever it says. Reading 0 bytes means the other end closed
            // without replying, which counts as unreachable.
            return ::recv(fd, &reply, 1, 0) == 1 ? DisplayAnswer::Answered : DisplayAnswer::Unreachable;
        }
        if (ready == 0)
            return DisplayAnswer::Silent;
        if (errno != EINTR)
            return DisplayAnswer::Unreachable;
    }
}

}  // namespace eyrie
