// Fixtures shared by the progress store tests: a scratch folder, file bytes, raw SQLite access, environment
// variables that are put back, and a forked child process with a pipe back to the test.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace eyrie::store_test {

namespace fs = std::filesystem;

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "eyrie-store-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a scratch folder");
        }
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return path_; }
    fs::path file(std::string_view name) const { return path_ / name; }

    // The files a store moved aside here (their journals not included).
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(path_)) {
            const std::string name = entry.path().filename().string();
            const bool journal =
                name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
            if (name.find(".unreadable-") != std::string::npos && !journal) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

  private:
    fs::path path_;
};

inline std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A plain SQLite connection, for building files the store did not write and for holding locks on them.
class RawDatabase {
  public:
    explicit RawDatabase(const fs::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) {
            throw std::runtime_error("cannot open " + file.string());
        }
    }
    ~RawDatabase() { sqlite3_close(db_); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    void run(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error != nullptr ? error : "unknown error";
            sqlite3_free(error);
            throw std::runtime_error(std::string(sql) + ": " + message);
        }
    }

    // The first column of the first row `sql` gives, as text.
    std::string answer(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
            throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(db_));
        }
        std::string text;
        if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr) {
            text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
        return text;
    }

  private:
    sqlite3* db_ = nullptr;
};

// Sets or clears environment variables for one test and puts the old values back afterwards.
class EnvironmentGuard {
  public:
    explicit EnvironmentGuard(std::vector<std::string> names) {
        for (std::string& name : names) {
            const char* value = std::getenv(name.c_str());
            saved_.push_back(
                {std::move(name), value != nullptr ? std::optional<std::string>(value) : std::nullopt});
        }
    }
    ~EnvironmentGuard() {
        for (const auto& [name, value] : saved_) {
            set(name, value);
        }
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

    static void set(const std::string& name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class Pipe {
  public:
    Pipe() {
        if (pipe(ends_) != 0) {
            throw std::runtime_error("cannot create a pipe");
        }
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int readEnd() const { return ends_[0]; }
    int writeEnd() const { return ends_[1]; }
    void closeRead() { closeEnd(0); }
    void closeWrite() { closeEnd(1); }

    bool writeAll(const void* data, size_t size) const {
        const char* bytes = static_cast<const char*>(data);
        while (size > 0) {
            const ssize_t written = write(ends_[1], bytes, size);
            if (written <= 0) {
                return false;
            }
            bytes += written;
            size -= static_cast<size_t>(written);
        }
        return true;
    }

    // Appends what arrives to `into` until it holds `atLeast` bytes, `timeout` passes or the other end
    // closes. Returns false once the other end has closed.
    bool readUntil(size_t atLeast, std::chrono::microseconds timeout, std::string& into) const {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (into.size() < atLeast) {
            const auto left =
                std::max(std::chrono::nanoseconds(0), deadline - std::chrono::steady_clock::now());
            const timespec wait{static_cast<time_t>(left.count() / 1'000'000'000),
                                static_cast<long>(left.count() % 1'000'000'000)};
            pollfd poller{ends_[0], POLLIN, 0};
            if (ppoll(&poller, 1, &wait, nullptr) <= 0) {
                return true;
            }
            char buffer[4096];
            const ssize_t got = read(ends_[0], buffer, sizeof buffer);
            if (got <= 0) {
                return false;
            }
            into.append(buffer, static_cast<size_t>(got));
        }
        return true;
    }

  private:
    void closeEnd(int end) {
        if (ends_[end] >= 0) {
            close(ends_[end]);
            ends_[end] = -1;
        }
    }
    int ends_[2] = {-1, -1};
};

// Runs `body` in a forked copy of the test program. The child leaves with _exit, so it never runs the test
// framework's or the sanitizers' exit handlers. Fork only while the test program has a single thread.
class ChildProcess {
  public:
    explicit ChildProcess(const std::function<int()>& body) {
        pid_ = fork();
        if (pid_ < 0) {
            throw std::runtime_error("cannot fork");
        }
        if (pid_ == 0) {
            int code = 100;
            try {
                code = body();
            } catch (...) {
                code = 101;
            }
            _exit(code);
        }
    }
    ~ChildProcess() {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            wait();
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void killNow() { kill(pid_, SIGKILL); }
    // The child's status as waitpid reports it.
    int wait() {
        if (!status_) {
            int status = 0;
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            status_ = status;
        }
        return *status_;
    }

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Another program (a forked child) that takes the write lock of a store file, writes `sql` inside its
// transaction and holds the lock until release(); then it commits and ends. The child takes the lock
// before the test opens the file, so SQLite's per-process lock bookkeeping is never copied into it.
class LockHolder {
  public:
    LockHolder(const fs::path& file, std::string sql)
        : child_([this, file, sql = std::move(sql)] {
              locked_.closeRead();
              release_.closeWrite();
              RawDatabase db(file);
              db.run(("BEGIN IMMEDIATE; " + sql).c_str());
              const char ready = 1;
              locked_.writeAll(&ready, 1);
              std::string go;
              release_.readUntil(1, std::chrono::seconds(30), go);
              db.run("COMMIT");
              return 0;
          }) {
        locked_.closeWrite();
        release_.closeRead();
        std::string signal;
        locked_.readUntil(1, std::chrono::seconds(10), signal);
        holding_ = signal.size() == 1;
    }

    bool holding() const { return holding_; }
    // Lets the lock go and waits for the child; true when it committed and ended well.
    bool release() {
        const char go = 1;
        release_.writeAll(&go, 1);
        const int status = child_.wait();
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

  private:
    Pipe locked_;
    Pipe release_;
    ChildProcess child_;
    bool holding_ = false;
};

}  // namespace eyrie::store_test
