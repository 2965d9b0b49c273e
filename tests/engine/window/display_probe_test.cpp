// Asking an X11 display whether it answers: names read as a local socket or a host's port, a server
// that replies, one that accepts and stays silent, and nothing to connect to, over a local socket
// (an abstract name, so no file is made) and over TCP.
#include "engine/window/display_probe.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <thread>

namespace eyrie {
namespace {

using namespace std::chrono_literals;

TEST(DisplayNames, ReadAsLocalSocketsOrHostPorts) {
    struct Case {
        const char* name;
        const char* host;
        int number;
    };
    const Case cases[] = {
        {":0", "", 0},           {":99.0", "", 99},
        {"unix:3", "", 3},       {"example.org:10", "example.org", 10},
        {"[::1]:2", "[::1]", 2}, {"", "", -1},
        {":", "", -1},           {":x", "", -1},
        {"host::0", "", -1},     {"host/unix:0", "", -1},
        {":1x", "", -1},
    };
    for (const Case& c : cases) {
        const X11Address address = parseX11Display(c.name);
        EXPECT_EQ(address.number, c.number) << c.name;
        EXPECT_EQ(address.host, c.host) << c.name;
    }
}

// A listening server of our own on display number `number`: locally under the abstract name the
// probe tries first, or on TCP port 6000 + number of 127.0.0.1.
class FakeServer {
  public:
    static FakeServer local(int number) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        std::memcpy(address.sun_path + 1, path.data(), path.size());
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(::listen(fd, 4), 0);
        return FakeServer(fd, number);
    }
    // On a free port above 6000; its display number is the port less 6000.
    static FakeServer tcp() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(fd, 4), 0);
        socklen_t size = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        return FakeServer(fd, ntohs(address.sin_port) - 6000);
    }
    FakeServer(FakeServer&& other) noexcept : fd_(std::exchange(other.fd_, -1)), number_(other.number_) {}
    ~FakeServer() {
        if (replier_.joinable())
            replier_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }
    int number() const { return number_; }

    // Accepts one connection, reads the set-up request and replies "failed" (no cookie).
    void replyOnce() {
        replier_ = std::thread([fd = fd_] {
            const int client = ::accept(fd, nullptr, nullptr);
            unsigned char request[12];
            if (::recv(client, request, sizeof request, MSG_WAITALL) == 12) {
                const unsigned char failed[8] = {0, 0, 11, 0, 0, 0, 0, 0};
                ::send(client, failed, sizeof failed, MSG_NOSIGNAL);
            }
            ::close(client);
        });
    }

  private:
    FakeServer(int fd, int number) : fd_(fd), number_(number) {}
    int fd_;
    int number_;
    std::thread replier_;
};

// A display number far from any real server's.
int unusedNumber() {
    return 40000 + static_cast<int>(::getpid() % 20000);
}

TEST(DisplayProbe, AServerThatRepliesHasAnswered) {
    FakeServer local = FakeServer::local(unusedNumber());
    local.replyOnce();
    EXPECT_EQ(probeX11Display(":" + std::to_string(local.number()), 5s), DisplayAnswer::Answered);
    FakeServer tcp = FakeServer::tcp();
    tcp.replyOnce();
    EXPECT_EQ(probeX11Display("127.0.0.1:" + std::to_string(tcp.number()), 5s), DisplayAnswer::Answered);
}

TEST(DisplayProbe, AServerThatAcceptsAndSaysNothingIsSilent) {
    FakeServer local = FakeServer::local(unusedNumber());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(probeX11Display(":" + std::to_string(local.number()) + ".0", 200ms), DisplayAnswer::Silent);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << "the probe waits only as long as it was told";
    FakeServer tcp = FakeServer::tcp();
    EXPECT_EQ(probeX11Display("127.0.0.1:" + std::to_string(tcp.number()), 200ms), DisplayAnswer::Silent);
}

TEST(DisplayProbe, NothingToConnectToIsUnreachableAndOtherNamesAreLeftAlone) {
    EXPECT_EQ(probeX11Display(":" + std::to_string(unusedNumber() + 1), 200ms), DisplayAnswer::Unreachable);
    EXPECT_EQ(probeX11Display("wayland-0", 200ms), DisplayAnswer::NotX11);
}

}  // namespace
}  // namespace eyrie
