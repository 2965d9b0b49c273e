#include "engine/store/store_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>
#include <system_error>
#include <vector>

namespace eyrie::store_detail {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 4> expectedColumns{"key", "kind", "int_value", "text_value"};
constexpr std::string_view integerKind = "integer";
constexpr std::string_view textKind = "text";

constexpr const char* createTable = R"sql(
CREATE TABLE IF NOT EXISTS progress (
    key TEXT PRIMARY KEY NOT NULL,
    kind TEXT NOT NULL CHECK (kind IN ('integer', 'text')),
    int_value INTEGER,
    text_value TEXT
) WITHOUT ROWID)sql";

constexpr std::string_view saveEntry =
    "INSERT OR REPLACE INTO progress (key, kind, int_value, text_value) VALUES (?1, ?2, ?3, ?4)";

// SQLite binds a null pointer as NULL, so an empty view needs a real (empty) text behind it.
void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                      SQLITE_STATIC);
}

std::string quoted(const fs::path& file) {
    return "\"" + file.string() + "\"";
}

[[noreturn]] void cannotOpen(const fs::path& file, int systemError) {
    const std::string reason = plainReason(systemError);
    throw StoreError("Cannot open or create the progress store " + quoted(file) + ": " + reason, reason);
}

// Opens the file through SQLite with `flags`. A judging connection is opened read-only; closing it must
// not checkpoint a journal into the file either.
Database openDatabase(const fs::path& file, int flags) {
    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(file.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    Database db(raw);
    if (code != SQLITE_OK) {
        if (const int systemError = raw != nullptr ? sqlite3_system_errno(raw) : 0; systemError != 0) {
            cannotOpen(file, systemError);
        }
        throw StoreError("Cannot open or create the progress store " + quoted(file) + ": " +
                         (raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(code)));
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), ProgressStore::busyTimeoutMilliseconds);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return db;
}

// What lies at the store's path, seen through plain system calls before SQLite is let near it: SQLite
// takes a file too short for its header as an empty database and writes over it, and it deletes a
// write-ahead log it finds beside an empty file.
enum class Found { Missing, Empty, NotADatabase, Database };

Found lookAt(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return Found::Missing;
        }
        cannotOpen(file, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        cannotOpen(file, EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        throw StoreError("Cannot open the progress store " + quoted(file) + ": it is not a regular file",
                         "it is not a regular file");
    }
    if (info.st_size == 0) {
        return Found::Empty;
    }
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        cannotOpen(file, errno);
    }
    constexpr std::string_view header("SQLite format 3\0", 16);
    constexpr off_t headerSize = 100;
    std::array<char, header.size()> start{};
    const ssize_t got = ::pread(descriptor, start.data(), start.size(), 0);
    const int readError = errno;
    ::close(descriptor);
    if (got < 0) {
        cannotOpen(file, readError);
    }
    const bool database = info.st_size >= headerSize && static_cast<size_t>(got) == header.size() &&
                          std::string_view(start.data(), start.size()) == header;
    return database ? Found::Database : Found::NotADatabase;
}

// A write-ahead log with something in it beside a missing or empty file: SQLite would delete it.
std::optional<uintmax_t> leftoverLogSize(const fs::path& file) {
    std::error_code failure;
    const uintmax_t size = fs::file_size(file.string() + "-wal", failure);
    if (failure || size == 0) {
        return std::nullopt;
    }
    return size;
}

// The store's folder must be written to (the write-ahead log and its index live beside the file, and a
// file that is not a store is moved aside in it), and so must the file once it is judged a store. Both
// are tried by hand before SQLite opens anything for it, so that what stops them is told plainly: SQLite
// quietly falls back to reading only, and reports the error of that fallback.
void checkFolderWritable(const fs::path& file) {
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        cannotOpen(file, errno);
    }
}

// A missing file is created empty, as SQLite would create it; nothing is written into an existing one.
void checkFileWritable(const fs::path& file) {
    const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        cannotOpen(file, errno);
    }
    ::close(descriptor);
}

Database openForWriting(const fs::path& file) {
    Database db = openDatabase(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
        throw StoreError(
            "The progress store " + quoted(file) + " is read-only, so progress could not be saved",
            "the file is read-only");
    }
    return db;
}

std::vector<std::string> progressColumns(sqlite3* db) {
    const Statement statement = prepare(db, "SELECT name FROM pragma_table_info('progress') ORDER BY cid");
    std::vector<std::string> columns;
    while (step(db, statement.get())) {
        columns.push_back(columnText(statement.get(), 0));
    }
    return columns;
}

// The definition of the game's table as SQLite keeps it in the schema, found once by creating it in memory.
const std::string& gameTableDefinition() {
    static const std::string definition = [] {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr);
        const Database db(raw);
        execute(db.get(), createTable);
        const Statement statement =
            prepare(db.get(), "SELECT sql FROM sqlite_schema WHERE name = 'progress'");
        return step(db.get(), statement.get()) ? columnText(statement.get(), 0) : std::string();
    }();
    return definition;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

// The game writes one table and nothing else; any other schema (a view or a trigger named progress, a
// table with other columns, more objects beside it) is another program's file, even where the game's
// reads and writes would seem to work on it. A database with no schema at all is what a first run leaves
// when it is killed before creating the table: nothing can be lost in it. Returns why the schema is not
// the game's, or nothing.
std::optional<std::string> schemaProblem(sqlite3* db) {
    const Statement statement =
        prepare(db, "SELECT type, name, sql, lower(name) = 'progress' FROM sqlite_schema ORDER BY name");
    std::optional<std::pair<std::string, std::string>> progress;  // its type and definition
    std::vector<std::string> others;
    while (step(db, statement.get())) {
        if (sqlite3_column_int(statement.get(), 3) != 0 && !progress) {
            progress.emplace(columnText(statement.get(), 0), columnText(statement.get(), 2));
        } else {
            others.push_back(columnText(statement.get(), 0) + " " + columnText(statement.get(), 1));
        }
    }
    if (!progress) {
        if (others.empty()) {
            return std::nullopt;
        }
        return "it is an SQLite database without a progress table";
    }
    if (progress->first != "table") {
        return "its progress is a " + progress->first + ", not a table";
    }
    if (const std::vector<std::string> columns = progressColumns(db);
        !std::ranges::equal(columns, expectedColumns)) {
        return "its progress table has the columns (" + joined(columns) +
               ") instead of (key, kind, int_value, text_value)";
    }
    if (!others.empty()) {
        return "it holds more than the game's progress table (" + joined(others) + ")";
    }
    if (progress->second != gameTableDefinition()) {
        return "its progress table is not defined as the game defines it";
    }
    return std::nullopt;
}

Entries loadEntries(sqlite3* db) {
    const Statement statement = prepare(db, "SELECT key, kind, int_value, text_value FROM progress");
    Entries entries;
    while (step(db, statement.get())) {
        const std::string kind = columnText(statement.get(), 1);
        if (kind == integerKind) {
            const int64_t number = sqlite3_column_int64(statement.get(), 2);
            entries.emplace(columnText(statement.get(), 0),
                            static_cast<int32_t>(std::clamp<int64_t>(number, INT32_MIN, INT32_MAX)));
        } else if (kind == textKind) {
            entries.emplace(columnText(statement.get(), 0), columnText(statement.get(), 3));
        }
    }
    return entries;
}

void prepareForWriting(sqlite3* db) {
    // WAL with synchronous=NORMAL: a commit is appended to the -wal file with write() before sqlite3_step
    // returns, so it sits in the operating system's cache and survives the process crashing or being killed.
    // Only the fsync is left to checkpoints; a power cut may lose the last commits but never corrupts the
    // file. That keeps a write in microseconds instead of a disk flush each time. If the file system cannot
    // do WAL, SQLite keeps its rollback journal, which is just as safe against a kill.
    execute(db, "PRAGMA journal_mode = WAL");
    execute(db, "PRAGMA synchronous = NORMAL");
    execute(db, createTable);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

// Failures that say what the file holds (not a database, damaged pages, a header this SQLite cannot use,
// such as "unsupported file format") make it unreadable; failures of the disk, of memory or of locking say
// nothing about it.
bool meansUnreadable(const SqliteFailure& failure) {
    const int code = failure.primaryCode();
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_ERROR;
}

bool almostNoFreeSpace(const char* file) {
    constexpr unsigned long long kFewPages = 64ULL * 1024;
    struct statvfs space {};
    return file != nullptr && statvfs(fs::path(file).parent_path().c_str(), &space) == 0 &&
           static_cast<unsigned long long>(space.f_bavail) * space.f_frsize < kFewPages;
}

// SQLite says "disk I/O error" for some writes that fail for want of space (growing the log's index,
// reserving room), and the error number is often gone by then: the free space says it plainly.
bool meansDiskFull(int primaryCode, const char* file, int systemErrno = 0) {
    return primaryCode == SQLITE_FULL ||
           (primaryCode == SQLITE_IOERR && (systemErrno == ENOSPC || almostNoFreeSpace(file)));
}

std::string oneLine(const std::string& text) {
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            line += "; ";
        } else {
            line += c;
        }
    }
    return line;
}

// A damaged file can still open and list its table while whole pages of entries are lost, so every page
// is checked before anything is read from it. The full check, for the quick one skips the order of the
// keys: a single flipped bit can rename "TotalEarning" to "totalEarning" out of order, where the game's
// lookups would never find it. Returns the first problem, or an empty text.
std::string integrityProblem(sqlite3* db) {
    const Statement statement = prepare(db, "PRAGMA integrity_check(1)");
    if (!step(db, statement.get())) {
        return "the integrity check gave no answer";
    }
    const std::string result = columnText(statement.get(), 0);
    return result == "ok" ? std::string() : oneLine(result);
}

[[noreturn]] void failToOpen(const fs::path& file, const SqliteFailure& failure) {
    if (failure.primaryCode() == SQLITE_BUSY || failure.primaryCode() == SQLITE_LOCKED) {
        throw StoreError(
            "The progress store " + quoted(file) + " is locked by another program (still busy after " +
                std::to_string(ProgressStore::busyTimeoutMilliseconds) + " ms); it was left untouched",
            "it is locked by another program");
    }
    if (meansDiskFull(failure.primaryCode(), file.c_str(), failure.systemError())) {
        throw StoreError("Cannot open the progress store " + quoted(file) + ": the disk is full",
                         "the disk is full");
    }
    if (failure.systemError() != 0) {
        cannotOpen(file, failure.systemError());
    }
    throw StoreError("Cannot open the progress store " + quoted(file) + ": " + failure.what(),
                     failure.what());
}

std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
    return text.data();
}

[[noreturn]] void failToMove(const fs::path& from, const fs::path& to, int error) {
    const std::string reason = plainReason(error);
    throw StoreError("Cannot move the unreadable progress store " + quoted(from) + " aside to " + quoted(to) +
                         ": " + reason,
                     reason);
}

// Returns false when `to` already exists; that file is never replaced.
bool renameWithoutReplacing(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    const int error = errno;
    if (error == EEXIST) {
        return false;
    }
    if (error != EINVAL && error != ENOSYS) {
        failToMove(from, to, error);
    }
    // This file system cannot refuse to replace while renaming, so look first.
    std::error_code lookFailure;
    if (fs::symlink_status(to, lookFailure).type() != fs::file_type::not_found) {
        return false;
    }
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        failToMove(from, to, errno);
    }
    return true;
}

constexpr std::array<const char*, 3> journalSuffixes{"-wal", "-shm", "-journal"};

// Whether a file of the set (the file and its journals) by the name `aside` is there already.
bool anyTaken(const fs::path& aside) {
    std::error_code lookFailure;
    if (fs::symlink_status(aside, lookFailure).type() != fs::file_type::not_found) {
        return true;
    }
    return std::ranges::any_of(journalSuffixes, [&aside](const char* suffix) {
        std::error_code failure;
        return fs::symlink_status(aside.string() + suffix, failure).type() != fs::file_type::not_found;
    });
}

// The journals beside the file hold its latest commits; left behind, SQLite would delete them. Returns
// where the first one went, if any was there.
std::optional<fs::path> moveJournalsAlong(const fs::path& file, const fs::path& aside) {
    std::optional<fs::path> first;
    for (const char* suffix : journalSuffixes) {
        const fs::path journal = file.string() + suffix;
        std::error_code lookFailure;
        if (!fs::exists(journal, lookFailure)) {
            continue;
        }
        const fs::path journalAside = aside.string() + suffix;
        if (!renameWithoutReplacing(journal, journalAside)) {
            failToMove(journal, journalAside, EEXIST);
        }
        if (!first) {
            first = journalAside;
        }
    }
    return first;
}

}  // namespace

std::string Connection::failure(int code) {
    if (meansDiskFull(code & 0xff, sqlite3_db_filename(db.get(), "main"), sqlite3_system_errno(db.get()))) {
        return std::string(StoreNotice::kDiskFull);
    }
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) {
        return "the file is locked by another program";
    }
    return sqlite3_errmsg(db.get());
}

void Connection::setLockWait(int milliseconds) {
    sqlite3_busy_timeout(db.get(), milliseconds);
}

std::string Connection::commit(const Entries& entries, const std::set<std::string, std::less<>>& keys) {
    // SQLite keeps writing into a file that was deleted or replaced under it, so those writes would vanish.
    int moved = 0;
    if (sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0) {
        return "the file was removed or replaced while the game was running";
    }
    if (keys.size() == 1) {
        const auto entry = entries.find(*keys.begin());
        return entry == entries.end() ? std::string() : saveOne(entry->first, entry->second);
    }
    if (const int code = sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        code != SQLITE_OK) {
        return failure(code);
    }
    for (const std::string& key : keys) {
        const auto entry = entries.find(key);
        if (entry == entries.end()) {
            continue;
        }
        if (std::string problem = saveOne(entry->first, entry->second); !problem.empty()) {
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            return problem;
        }
    }
    if (const int code = sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr); code != SQLITE_OK) {
        std::string problem = failure(code);
        sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        return problem;
    }
    return {};
}

std::string Connection::saveOne(std::string_view key, const Value& value) {
    sqlite3_stmt* statement = save.get();
    bindText(statement, 1, key);
    if (const auto* number = std::get_if<int32_t>(&value)) {
        bindText(statement, 2, integerKind);
        sqlite3_bind_int(statement, 3, *number);
        sqlite3_bind_null(statement, 4);
    } else {
        bindText(statement, 2, textKind);
        sqlite3_bind_null(statement, 3);
        bindText(statement, 4, std::get<std::string>(value));
    }
    const int code = sqlite3_step(statement);
    std::string problem = code == SQLITE_DONE ? "" : failure(code);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return problem;
}

namespace {

// Judges the file through a read-only connection, so that a file that is not a store stays exactly as it
// was. Returns why it is not a store, or nothing.
std::optional<std::string> judge(const fs::path& file) {
    const Database db = openDatabase(file, SQLITE_OPEN_READONLY);
    if (std::string problem = integrityProblem(db.get()); !problem.empty()) {
        return "it failed SQLite's integrity check: " + problem;
    }
    return schemaProblem(db.get());
}

// A rollback journal left by a program killed in the middle of a commit must be played back before the
// file can be read at all (a read-only connection refuses to): it puts the database back as it was
// before that commit, which is what any program opening it does first.
void rollBackHotJournal(const fs::path& file) {
    const Database db = openDatabase(file, SQLITE_OPEN_READWRITE);
    const Statement statement = prepare(db.get(), "SELECT count(*) FROM sqlite_schema");
    step(db.get(), statement.get());
}

}  // namespace

std::variant<OpenedStore, UnreadableFile> openStoreFile(const fs::path& file) {
    switch (lookAt(file)) {
        case Found::Missing:
            if (const auto log = leftoverLogSize(file)) {
                return UnreadableFile{"a write-ahead log of " + std::to_string(*log) +
                                      " bytes was left beside it without the file itself"};
            }
            break;
        case Found::Empty:
            if (const auto log = leftoverLogSize(file)) {
                return UnreadableFile{"it is empty, but the write-ahead log beside it holds " +
                                      std::to_string(*log) + " bytes"};
            }
            break;
        case Found::NotADatabase:
            return UnreadableFile{"it is not an SQLite database"};
        case Found::Database:
            checkFolderWritable(file);
            try {
                std::optional<std::string> problem;
                try {
                    problem = judge(file);
                } catch (const SqliteFailure& failure) {
                    if (failure.code() != SQLITE_READONLY_ROLLBACK) {
                        throw;
                    }
                    rollBackHotJournal(file);
                    problem = judge(file);
                }
                if (problem) {
                    return UnreadableFile{*problem};
                }
            } catch (const SqliteFailure& failure) {
                if (meansUnreadable(failure)) {
                    return UnreadableFile{failure.what()};
                }
                failToOpen(file, failure);
            }
            break;
    }
    // Judged a store (or nothing is there yet): only now is anything written.
    checkFolderWritable(file);
    checkFileWritable(file);
    Database db = openForWriting(file);
    try {
        prepareForWriting(db.get());
        Entries entries = loadEntries(db.get());
        Statement save = prepare(db.get(), saveEntry);
        auto connection = std::make_unique<Connection>(Connection{std::move(db), std::move(save)});
        connection->setLockWait(0);
        return OpenedStore{std::move(connection), std::move(entries)};
    } catch (const SqliteFailure& failure) {
        failToOpen(file, failure);
    }
}

fs::path moveAside(const fs::path& file) {
    const std::string base = file.string() + ".unreadable-" + timeStamp();
    std::error_code lookFailure;
    const bool fileThere = fs::symlink_status(file, lookFailure).type() != fs::file_type::not_found;
    constexpr int attempts = 1000;
    for (int counter = 1; counter <= attempts; ++counter) {
        const fs::path aside = counter == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(counter));
        if (fileThere ? renameWithoutReplacing(file, aside) : !anyTaken(aside)) {
            const std::optional<fs::path> firstJournal = moveJournalsAlong(file, aside);
            return fileThere || !firstJournal ? aside : *firstJournal;
        }
    }
    failToMove(file, base, EEXIST);
}

std::string plainReason(int systemError) {
    switch (systemError) {
        case EISDIR:
            return "it is a folder";
        case EACCES:
        case EPERM:
            return "permission denied";
        case EROFS:
            return "read-only file system";
        case ENOTDIR:
            return "a folder on its path is a file";
        case ENOENT:
            return "its folder does not exist";
        case ENOSPC:
        case EDQUOT:
            return std::string(StoreNotice::kDiskFull);
        case ELOOP:
            return "its path has too many symbolic links";
        case ENAMETOOLONG:
            return "its path is too long";
        default:
            return std::generic_category().message(systemError);
    }
}

}  // namespace eyrie::store_detail
