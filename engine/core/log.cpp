/*
 * Escapes each message once and sends it to standard error, an optional size-bounded file and a
 * bounded buffer in memory. Log::write drives the path: escapeLogText, the echo, LogFile::append,
 * then keep, which thins the buffer when it is over a limit. LogFile works on a raw descriptor
 * where an fd_ of -1 means closed, and append rotates before it writes. A write failure closes the
 * file and becomes a warning in the log itself, so logging goes on without it. Nothing here takes
 * a lock, so callers must not write from several threads at once.
 */
#include "engine/core/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

namespace eyrie {

namespace fs = std::filesystem;

namespace {

constexpr char kHex[] = "0123456789ABCDEF";
constexpr std::string_view kContinuation = "\n    ";

void appendHexByte(std::string& out, unsigned char c) {
    out += "\\x";
    // The high four bits pick the first digit and the low four the second: byte 27 gives \x1B.
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
}

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0 when it is not one
// (a stray continuation byte, a cut sequence, an overlong form, a surrogate, past U+10FFFF).
std::size_t utf8Length(std::string_view text) {
    // The text must not be empty, as its first byte is read unchecked.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Only the second byte has a narrower range: after E0 it starts at A0 to shut out overlong
        // forms, after ED it ends at 9F to shut out surrogates. So ED A0 80 gives 0.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

// Only printable ASCII counts, so a tab, a line break or an accented letter sends the text through
// the slower loop of escapeLogText.
bool isPlainText(std::string_view text) {
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7F)
            return false;
    }
    return true;
}

// "2027-01-04 21:30:05.123", the local time.
std::string timeStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    // strftime returned the length without the terminator, so the milliseconds start on top of it;
    // 7 ms reads as .007.
    std::snprintf(text + length, sizeof text - length, ".%03d", static_cast<int>(millis));
    return text;
}

std::string errnoText(const fs::path& file, int error) {
    return file.string() + ": " + std::strerror(error);
}

}  // namespace

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "warning";
}

std::string escapeLogText(std::string_view text) {
    if (isPlainText(text))
        return std::string(text);
    // Line breaks that end a message say nothing; those inside it start continuation lines.
    while (text.ends_with('\n')) {
        text.remove_suffix(1);
        if (text.ends_with('\r'))
            text.remove_suffix(1);
    }
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A CR LF pair counts as one line break. A CR on its own would send the terminal's cursor
        // back over the line, so it is escaped instead.
        if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            out += kContinuation;
            i += c == '\r' ? 2 : 1;
        } else if (c == '\r') {
            out += "\\r";
            ++i;
        } else if (c == '\t') {
            out += "\\t";
            ++i;
        } else if (c < 0x80) {
            if (c < 0x20 || c == 0x7F)  // the other controls
                appendHexByte(out, c);
            else
                out += static_cast<char>(c);
            ++i;
        } else if (const std::size_t length = utf8Length(text.substr(i)); length == 0) {
            // Only one byte is skipped, so the scan picks up again at the very next one: FF 41
            // becomes \xFF followed by A.
            appendHexByte(out, c);
            ++i;
        } else if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            // U+0080 to U+009F: the C1 controls, which some terminals obey as escape sequences.
            const auto code = static_cast<unsigned char>(text[i + 1]);
            out += "\\u00";
            out += kHex[code >> 4];
            out += kHex[code & 0xF];
            i += 2;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

// ---------------------------------------------------------------- the file

LogFile::~LogFile() {
    close();
}

bool LogFile::open(const fs::path& file, std::size_t maxBytes, std::string& error) {
    close();
    std::error_code failure;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), failure);
        if (failure) {
            error = "cannot make the folder " + file.parent_path().string() + ": " + failure.message();
            return false;
        }
    }
    // Without O_NONBLOCK a pipe put where the file should be would hold the game until someone read it.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        // ENXIO: a pipe that nobody reads.
        error = errno == ENXIO ? "cannot open " + file.string() + ": it is not a regular file"
                               : "cannot open " + errnoText(file, errno);
        return false;
    }
    struct stat status {};
    // The check is made on the open descriptor, not on the path, so it holds for the very file
    // that will be written. Devices, and pipes that do have a reader, are turned away here.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        error = "cannot open " + file.string() + ": it is not a regular file";
        return false;
    }
    // F_SETFL replaces the status flags, so this drops O_NONBLOCK and has to name O_APPEND again
    // to keep it.
    fcntl(fd, F_SETFL, O_APPEND);
    path_ = file;
    fd_ = fd;
    size_ = static_cast<std::size_t>(status.st_size);
    maxBytes_ = maxBytes;
    // A file that is already full is rotated at once, and then open succeeds only if rotate does.
    return size_ < maxBytes_ || rotate(error);
}

void LogFile::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

// The full file becomes FILE.1; when it cannot be moved it is emptied instead, so it stays bounded.
bool LogFile::rotate(std::string& error) {
    close();
    fs::path previous = path_;
    previous += ".1";
    const bool moved = std::rename(path_.c_str(), previous.c_str()) == 0;
    // After the move, O_CREAT starts an empty file at path_; otherwise O_TRUNC empties the old
    // one. In both cases size_ can restart at 0.
    const int fd =
        ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | (moved ? 0 : O_TRUNC), 0644);
    if (fd < 0) {
        error = "cannot start a new " + errnoText(path_, errno);
        return false;
    }
    fd_ = fd;
    size_ = 0;
    return true;
}

bool LogFile::append(std::string_view text, std::string& error) {
    if (fd_ < 0) {
        error = "the log file is not open";
        return false;
    }
    std::string entry;
    if (text.size() + 1 > maxBytes_) {
        // A single line as large as the whole file is cut (at a character's start) to keep it bounded.
        static constexpr std::string_view kCut = " ... (cut)";
        // With maxBytes_ at 100, keep is 100 - 10 - 1 = 89, so text, mark and line break fill
        // exactly 100 bytes. Backing over continuation bytes can only shorten the entry.
        std::size_t keep = maxBytes_ > kCut.size() + 1 ? maxBytes_ - kCut.size() - 1 : 0;
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80)
            --keep;
        entry.append(text.substr(0, keep)).append(kCut);
    } else {
        entry.append(text);
    }
    entry += '\n';
    // An empty file is not rotated, since that would only replace FILE.1 with nothing.
    if (size_ > 0 && size_ + entry.size() > maxBytes_ && !rotate(error))
        return false;
    std::string_view rest = entry;
    // A write may take only part of the entry, and a signal can interrupt it, so the loop goes on
    // with what is left.
    while (!rest.empty()) {
        const ssize_t written = ::write(fd_, rest.data(), rest.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A return of 0 sets no errno, so it is reported as a full disk and ends the loop.
            error = "cannot write " + errnoText(path_, written < 0 ? errno : ENOSPC);
            close();
            return false;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    size_ += entry.size();
    return true;
}

// ---------------------------------------------------------------- the log

void Log::write(std::string_view line, LogLevel level) {
    std::string text = escapeLogText(line);
    if (echo_ && level >= echoLevel_) {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    if (file_.isOpen()) {
        std::string error;
        if (!file_.append(timeStamp() + " " + std::string(logLevelName(level)) + ": " + text, error)) {
            // The line that failed is kept first, so the warning follows it in the buffer.
            keep(std::move(text));
            // The file is closed by now, so this goes to the terminal and the buffer only.
            write("log: the log file is no longer written (" + error + "); the game goes on without it");
            return;
        }
    }
    keep(std::move(text));
}

bool Log::openFile(const fs::path& file, std::size_t maxBytes) {
    std::string error;
    if (!file_.open(file, maxBytes, error)) {
        file_.close();
        write("log: no log file this run (" + error + "); the game goes on without it");
        return false;
    }
    return true;
}

void Log::keep(std::string line) {
    bytes_ += line.size();
    lines_.push_back(std::move(line));
    if (lines_.size() > kMaxLines || bytes_ > kMaxBytes) {
        dropOldestHalf();
    }
}

// Halving (rather than dropping one line per write) keeps each write cheap on average.
void Log::dropOldestHalf() {
    std::size_t drop = 0;
    std::size_t freed = 0;
    // Both limits must be down to half before this stops: 20001 short lines lose 10001 and leave
    // 10000.
    while (drop < lines_.size() && (lines_.size() - drop > kMaxLines / 2 || bytes_ - freed > kMaxBytes / 2)) {
        freed += lines_[drop].size();
        ++drop;
    }
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(drop));
    bytes_ -= freed;
    dropped_ += drop;
}

bool Log::contains(std::string_view text) const {
    return count(text) > 0;
}

// A line holding the text twice counts once, and an empty text matches each kept line.
int Log::count(std::string_view text) const {
    int n = 0;
    for (const auto& line : lines_) {
        if (line.find(text) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

}  // namespace eyrie
