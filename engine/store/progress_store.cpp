/*
 * Keeps named integers and texts in memory and mirrors writes into an SQLite file. open() loads
 * the file into entries_, and reads are answered from there. A write changes entries_ first, notes
 * its key in unsaved_ and then commits every noted key, so a value that fails to save stays
 * readable and is tried again by the next write, retryUnsaved() or the destructor. A store from
 * inMemory() has no connection and skips saving.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <system_error>

#include "engine/store.h"
#include "engine/store/store_file.h"

namespace eyrie {

namespace fs = std::filesystem;
using store_detail::Entries;
using store_detail::Value;

namespace {

// The store sits below the engine's log, so its own fallback to the terminal escapes what the log would:
// a path from outside may hold control characters that must not reach the terminal raw.
void writeToStandardError(const std::string& message) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(message.size());
    for (const char c : message) {
        // A plain char may be signed; unconverted, UTF-8 bytes from 0x80 up would be negative,
        // pass for control characters and be escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            shown += "\\x";
            // The high half of the byte gives the first digit and the low half the second: 0x1B is
            // shown as \x1B.
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        } else {
            shown += c;
        }
    }
    std::cerr << shown << '\n';
}

void writeNoticeToStandardError(const StoreNotice& notice) {
    writeToStandardError(notice.message);
}

void createParentFolders(const fs::path& file) {
    const fs::path folder = file.parent_path();
    if (folder.empty()) {
        return;
    }
    std::error_code failure;
    fs::create_directories(folder, failure);
    if (failure) {
        const std::string reason = store_detail::plainReason(failure.value());
        throw StoreError(
            "Cannot create the folder \"" + folder.string() + "\" for the progress store: " + reason, reason);
    }
}

fs::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    // HOME may be unset or empty, so the account database is asked next. The record belongs to the
    // C library; the returned path is a copy.
    if (const passwd* account = getpwuid(getuid()); account != nullptr && account->pw_dir != nullptr) {
        return account->pw_dir;
    }
    throw StoreError("Cannot find a folder for the progress store: neither XDG_DATA_HOME nor HOME is set");
}

}  // namespace

ProgressStore::ProgressStore(fs::path path, std::unique_ptr<store_detail::Connection> connection,
                             Entries entries)
    : path_(std::move(path)),
      connection_(std::move(connection)),
      entries_(std::move(entries)),
      errorHandler_(writeNoticeToStandardError) {}

// Whatever still waits gets one last chance, allowed to wait briefly for another program's lock: closing is
// not a frame. What is said now goes to standard error: the error handler may use things already gone.
ProgressStore::~ProgressStore() {
    if (connection_ == nullptr || unsaved_.empty()) {
        return;
    }
    errorHandler_ = writeNoticeToStandardError;
    connection_->setLockWait(busyTimeoutMilliseconds);
    // The key passed here only names a value in a message; the call commits everything in
    // unsaved_. After a failure unsaved_ is still whole, so its size counts the values not saved,
    // and reportedProblem_ holds the newest reason.
    if (!saveUnsaved(*unsaved_.begin())) {
        writeToStandardError(std::to_string(unsaved_.size()) +
                             " value(s) could not be saved to the progress store \"" + path_.string() +
                             "\" before closing: " + reportedProblem_ + ".");
    }
}

std::unique_ptr<ProgressStore> ProgressStore::inMemory() {
    return std::unique_ptr<ProgressStore>(new ProgressStore({}, nullptr, {}));
}

std::unique_ptr<ProgressStore> ProgressStore::open(const fs::path& file, std::string* notice) {
    if (file.empty()) {
        throw StoreError("No file was given for the progress store");
    }
    createParentFolders(file);
    auto opened = store_detail::openStoreFile(file);
    if (const auto* unreadable = std::get_if<store_detail::UnreadableFile>(&opened)) {
        const fs::path aside = store_detail::moveAside(file);
        // The text is built before the second open because `unreadable` points into `opened`, and
        // assigning to that ends its life. The move above must come first too: a fresh file can
        // start only once the path is free.
        const std::string line = "The progress store \"" + file.string() + "\" could not be read (" +
                                 unreadable->reason + "); it was moved to \"" + aside.string() +
                                 "\" and a fresh store was started.";
        if (notice != nullptr) {
            *notice = line;
        } else {
            writeToStandardError(line);
        }
        opened = store_detail::openStoreFile(file);
        if (const auto* again = std::get_if<store_detail::UnreadableFile>(&opened)) {
            throw StoreError("The fresh progress store \"" + file.string() +
                             "\" cannot be read: " + again->reason);
        }
    }
    auto& store = std::get<store_detail::OpenedStore>(opened);
    return std::unique_ptr<ProgressStore>(
        new ProgressStore(file, std::move(store.connection), std::move(store.entries)));
}

// With XDG_DATA_HOME=/data this gives /data/eyrie/progress.db; with it unset and
// HOME=/home/player, /home/player/.local/share/eyrie/progress.db.
fs::path ProgressStore::defaultPath() {
    const fs::path inDataFolder = fs::path("eyrie") / "progress.db";
    // The XDG base directory rules say to ignore a data home that is empty or relative.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME");
        dataHome != nullptr && fs::path(dataHome).is_absolute()) {
        return fs::path(dataHome) / inDataFolder;
    }
    return homeFolder() / ".local" / "share" / inDataFolder;
}

// A missing key and a key that holds text both read as 0; kind() tells them from a stored 0.
int32_t ProgressStore::getInt(std::string_view key) const {
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return 0;
    }
    const auto* number = std::get_if<int32_t>(&found->second);
    return number != nullptr ? *number : 0;
}

std::string ProgressStore::getText(std::string_view key) const {
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return {};
    }
    const auto* text = std::get_if<std::string>(&found->second);
    return text != nullptr ? *text : std::string();
}

void ProgressStore::setInt(std::string_view key, int32_t value) {
    write(key, value);
}

void ProgressStore::setText(std::string_view key, std::string_view value) {
    write(key, std::string(value));
}

ProgressStore::Kind ProgressStore::kind(std::string_view key) const {
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return Kind::Absent;
    }
    return std::holds_alternative<int32_t>(found->second) ? Kind::Integer : Kind::Text;
}

std::vector<std::string> ProgressStore::keys() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const auto& entry : entries_) {
        names.push_back(entry.first);
    }
    return names;
}

const fs::path& ProgressStore::path() const {
    return path_;
}

void ProgressStore::setErrorHandler(NoticeHandler handler) {
    // An empty handler brings back standard error, so saveUnsaved() can call errorHandler_ without
    // checking it.
    errorHandler_ = handler ? std::move(handler) : writeNoticeToStandardError;
}

void ProgressStore::write(std::string_view key, Value value) {
    auto found = entries_.find(key);
    if (found == entries_.end()) {
        found = entries_.emplace(std::string(key), std::move(value)).first;
    } else {
        found->second = std::move(value);
    }
    if (connection_ == nullptr) {
        return;
    }
    // commit() looks values up in entries_ by key, so the new value has to be stored there first.
    // The set holds a key once: if "a" = 1 fails to save and "a" = 2 follows, only 2 is written.
    unsaved_.insert(found->first);
    saveUnsaved(found->first);
}

bool ProgressStore::retryUnsaved() {
    // True means nothing is left waiting, also when there was nothing to do. The order of the
    // tests keeps begin() from being read on an empty set.
    return connection_ == nullptr || unsaved_.empty() || saveUnsaved(*unsaved_.begin());
}

// Commits every value waiting, together. A failure is reported once, naming `key`, until a save works
// again (a locked file or a full disk would otherwise fill the log on every write); then the recovery is.
bool ProgressStore::saveUnsaved(std::string_view key) {
    std::string problem = connection_->commit(entries_, unsaved_);
    if (problem.empty()) {
        // commit() saves all the keys or none, so the set is emptied as a whole. `key` may be a
        // view into this set and must not be read after this.
        unsaved_.clear();
        if (!reportedProblem_.empty()) {
            errorHandler_({StoreNotice::Kind::SavedAgain,
                           {},
                           "The progress store \"" + path_.string() +
                               "\" works again; every value kept meanwhile is saved."});
            reportedProblem_.clear();
        }
        return true;
    }
    if (reportedProblem_.empty()) {
        errorHandler_({StoreNotice::Kind::Unsaved, problem,
                       "Could not save \"" + std::string(key) + "\" to the progress store \"" +
                           path_.string() + "\": " + problem +
                           ". The value is kept and saved as soon as the store can be written again."});
    }
    // Updated even when the failure was not announced: after a locked file and then a full disk,
    // only the first is reported, but the destructor's closing message gives the second.
    reportedProblem_ = std::move(problem);
    return false;
}

}  // namespace eyrie
