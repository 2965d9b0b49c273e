#include "engine/store/store_file.h"

#include <fcntl.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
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

Database openDatabase(const fs::path& file) {
    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(
        file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Database db(raw);
    if (code != SQLITE_OK) {
        throw StoreError("Cannot open or create the progress store " + quoted(file) + ": " +
                         (raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(code)));
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), ProgressStore::busyTimeoutMilliseconds);
    // Until the file is known to be a store, closing it must not checkpoint a journal into it.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
        throw StoreError("The progress store " + quoted(file) +
                         " is read-only, so progress could not be saved");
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

// A database with no tables at all is what a first run leaves when it is killed while creating the table.
bool hasNoSchema(sqlite3* db) {
    const Statement statement = prepare(db, "SELECT count(*) FROM sqlite_schema");
    return step(db, statement.get()) && sqlite3_column_int64(statement.get(), 0) == 0;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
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
// is checked before anything is read from it. Returns the first problem, or an empty text.
std::string integrityProblem(sqlite3* db) {
    const Statement statement = prepare(db, "PRAGMA quick_check(1)");
    if (!step(db, statement.get())) {
        return "the integrity check gave no answer";
    }
    const std::string result = columnText(statement.get(), 0);
    return result == "ok" ? std::string() : oneLine(result);
}

std::string describe(const fs::path& file, const SqliteFailure& failure) {
    if (failure.primaryCode() == SQLITE_BUSY || failure.primaryCode() == SQLITE_LOCKED) {
        return "The progress store " + quoted(file) + " is locked by another program (still busy after " +
               std::to_string(ProgressStore::busyTimeoutMilliseconds) + " ms); it was left untouched";
    }
    if (meansDiskFull(failure.primaryCode(), file.c_str())) {
        return "Cannot open the progress store " + quoted(file) + ": the disk is full";
    }
    return "Cannot open the progress store " + quoted(file) + ": " + failure.what();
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
    throw StoreError("Cannot move the unreadable progress store " + quoted(from) + " aside to " + quoted(to) +
                     ": " + std::generic_category().message(error));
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

// The journals beside the file hold its latest commits; left behind, SQLite would delete them.
void moveJournalsAlong(const fs::path& file, const fs::path& aside) {
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const fs::path journal = file.string() + suffix;
        std::error_code lookFailure;
        if (!fs::exists(journal, lookFailure)) {
            continue;
        }
        const fs::path journalAside = aside.string() + suffix;
        if (!renameWithoutReplacing(journal, journalAside)) {
            failToMove(journal, journalAside, EEXIST);
        }
    }
}

}  // namespace

std::string Connection::failure(int code) {
    if (meansDiskFull(code & 0xff, sqlite3_db_filename(db.get(), "main"), sqlite3_system_errno(db.get()))) {
        return "the disk is full";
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

std::variant<OpenedStore, UnreadableFile> openStoreFile(const fs::path& file) {
    Database db = openDatabase(file);
    try {
        // Only reads until the file is known to be a store, so a file that is not one stays as it was.
        if (std::string problem = integrityProblem(db.get()); !problem.empty()) {
            return UnreadableFile{"it failed SQLite's integrity check: " + problem};
        }
        const std::vector<std::string> columns = progressColumns(db.get());
        Entries entries;
        if (columns.empty()) {
            if (!hasNoSchema(db.get())) {
                return UnreadableFile{"it is an SQLite database without a progress table"};
            }
        } else if (!std::ranges::equal(columns, expectedColumns)) {
            return UnreadableFile{"its progress table has the columns (" + joined(columns) +
                                  ") instead of (key, kind, int_value, text_value)"};
        } else {
            entries = loadEntries(db.get());
        }
        prepareForWriting(db.get());
        Statement save = prepare(db.get(), saveEntry);
        auto connection = std::make_unique<Connection>(Connection{std::move(db), std::move(save)});
        connection->setLockWait(0);
        return OpenedStore{std::move(connection), std::move(entries)};
    } catch (const SqliteFailure& failure) {
        if (meansUnreadable(failure)) {
            return UnreadableFile{failure.what()};
        }
        throw StoreError(describe(file, failure));
    }
}

fs::path moveAside(const fs::path& file) {
    const std::string base = file.string() + ".unreadable-" + timeStamp();
    constexpr int attempts = 1000;
    for (int counter = 1; counter <= attempts; ++counter) {
        fs::path aside = counter == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(counter));
        if (renameWithoutReplacing(file, aside)) {
            moveJournalsAlong(file, aside);
            return aside;
        }
    }
    failToMove(file, base, EEXIST);
}

}  // namespace eyrie::store_detail
