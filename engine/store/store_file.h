// The progress store's SQLite file: opening it, checking its layout, loading its entries, committing one
// entry, and moving aside a file that is not a store.
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "engine/store.h"
#include "engine/store/sqlite.h"

namespace eyrie::store_detail {

// An open store file with the statement every write runs. Writes never wait for a lock another program
// holds: they fail at once and the caller keeps the values to try again later.
struct Connection {
    Database db;
    Statement save;  // declared after `db` so it is finalized before the database closes

    // Commits the named entries together (all or none). Returns an empty text when they were committed,
    // otherwise why they were not, in words for the player ("the disk is full").
    std::string commit(const Entries& entries, const std::set<std::string, std::less<>>& keys);
    // How long a commit may wait for another program's lock: 0 while the game runs, longer on closing.
    void setLockWait(int milliseconds);

  private:
    std::string saveOne(std::string_view key, const Value& value);
    std::string failure(int code);
};

struct OpenedStore {
    std::unique_ptr<Connection> connection;
    Entries entries;
};

// The file exists but holds no store; it was closed without being written to.
struct UnreadableFile {
    std::string reason;
};

// Opens or creates the store file: looks at it with plain system calls, judges it through a read-only
// connection, and only a file judged a store is opened for writing. Throws StoreError when it cannot be
// opened at all or is locked.
std::variant<OpenedStore, UnreadableFile> openStoreFile(const std::filesystem::path& file);

// Renames the file, and the SQLite journal files beside it, to a free "<file>.unreadable-<stamp>" name
// without ever replacing an existing file; when only journals are left (the file itself is missing), they
// alone go aside. Returns the new path of the file (of its first journal when the file is missing); throws
// StoreError when the file cannot be moved.
std::filesystem::path moveAside(const std::filesystem::path& file);

// Why a file could not be opened or created, in a few plain words for the player, from the operating
// system's error number: "it is a folder", "permission denied", "read-only file system"...
std::string plainReason(int systemError);

}  // namespace eyrie::store_detail
