// The player's progress: integers and texts by key, kept in an SQLite file and committed on every write, so
// nothing is lost when the game is killed. Open the default file with ProgressStore::open(defaultPath()), or
// an in-memory store for tests; reads come from memory and never touch the disk. Not thread-safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eyrie {

// No store could be opened or created (folder not writable, file locked by another program...).
class StoreError : public std::runtime_error {
  public:
    // `message` is the whole story, paths included; `reason` the few plain words of why, for the player
    // ("permission denied", "read-only file system"). Without one the message serves as the reason.
    explicit StoreError(const std::string& message, const std::string& reason = {})
        : std::runtime_error(message), reason_(reason.empty() ? message : reason) {}
    const std::string& reason() const { return reason_; }

  private:
    std::string reason_;
};

// What the store says about saving, to whoever owns it: the kind tells what happened, so callers never
// read it out of the words.
struct StoreNotice {
    enum class Kind {
        Unsaved,     // a write could not be committed; the value waits in memory
        SavedAgain,  // saving works again; everything that waited is in the file
    };
    // The plain reason given when the disk (or the user's quota) is full.
    static constexpr std::string_view kDiskFull = "the disk is full";

    Kind kind = Kind::Unsaved;
    std::string reason;   // why saving failed, in a few plain words ("the disk is full"); empty when saved
    std::string message;  // the whole line, paths included, for the log

    bool diskFull() const { return reason == kDiskFull; }
};

namespace store_detail {
struct Connection;
using Value = std::variant<int32_t, std::string>;
using Entries = std::map<std::string, Value, std::less<>>;
}  // namespace store_detail

// Persisted integers and texts by key. Every write is committed at once.
class ProgressStore {
  public:
    enum class Kind { Absent, Integer, Text };

    static std::unique_ptr<ProgressStore> inMemory();
    // Opens or creates the store file (creating parent folders). The file is judged before anything writes
    // to it, read-only: a file that exists but is not a valid store (not an SQLite database, however short;
    // a damaged one that fails SQLite's full integrity check; a header this SQLite cannot use; a database
    // whose schema is not exactly the game's one table; an empty file with a write-ahead log beside it)
    // is never overwritten: it is renamed, byte for byte as it was and with its journals, aside to
    // "<file>.unreadable-<YYYYMMDD-HHMMSS>" (with a counter if that exists), `notice` receives one
    // clear line naming both paths (standard error when `notice` is null; left as it was when nothing is
    // moved), and a fresh store is created. Only then is the file prepared for writing.
    // Throws StoreError with a clear message and a plain reason when no store can be opened or created at
    // all (a folder in its place, permission denied, a read-only file system, a file where a folder of its
    // path should be), or when the file is locked by another program for longer than the busy time-out (a
    // locked file is left untouched).
    static std::unique_ptr<ProgressStore> open(const std::filesystem::path& file,
                                               std::string* notice = nullptr);
    // $XDG_DATA_HOME/eyrie/progress.db, falling back to $HOME/.local/share/eyrie/progress.db
    static std::filesystem::path defaultPath();

    ~ProgressStore();
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    int32_t getInt(std::string_view key) const;       // absent (or holding a text) reads 0
    std::string getText(std::string_view key) const;  // absent (or holding an integer) reads ""
    void setInt(std::string_view key,
                int32_t value);  // a key holds one kind; writing the other kind replaces it
    void setText(std::string_view key, std::string_view value);
    Kind kind(std::string_view key) const;
    std::vector<std::string> keys() const;      // sorted
    const std::filesystem::path& path() const;  // empty for in-memory

    // Called when a write cannot be committed (disk full, file locked by another program, file removed...),
    // once until the store can write again (which is reported too). The value is kept in memory and saved
    // by a later write or retryUnsaved(). Default: writes the notice's message to standard error.
    using NoticeHandler = std::function<void(const StoreNotice&)>;
    void setErrorHandler(NoticeHandler handler);

    // Values written but not yet committed to the file.
    bool hasUnsaved() const { return !unsaved_.empty(); }
    // Tries once more to commit them, without waiting for a lock; true when nothing is left unsaved.
    // The engine calls it a few times a second while values wait.
    bool retryUnsaved();

    // How long opening the file (and the last save on closing) waits for another program that holds its
    // lock. Writes while the game runs never wait: a frame must never stall on the store.
    static constexpr int busyTimeoutMilliseconds = 1000;

  private:
    ProgressStore(std::filesystem::path path, std::unique_ptr<store_detail::Connection> connection,
                  store_detail::Entries entries);
    void write(std::string_view key, store_detail::Value value);
    bool saveUnsaved(std::string_view key);

    std::filesystem::path path_;
    std::unique_ptr<store_detail::Connection> connection_;  // null for an in-memory store
    store_detail::Entries entries_;
    std::set<std::string, std::less<>> unsaved_;  // keys whose latest value the file does not hold yet
    std::string reportedProblem_;                 // why saving failed, as last reported; empty when saving
    NoticeHandler errorHandler_;
};

}  // namespace eyrie
