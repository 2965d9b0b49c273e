// The progress store's SQLite file: opening it, checking its layout, loading its entries, committing one
// entry, and moving aside a file that is not a store.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/store.h"
#include "engine/store/sqlite.h"

namespace eyrie::store_detail {

// An open store file with the statement every write runs.
struct Connection {
    Database db;
    Statement save;  // declared after `db` so it is finalized before the database closes

    // Returns an empty text when the entry was committed, otherwise why it was not.
    std::string commit(std::string_view key, const Value& value);
};

struct OpenedStore {
    std::unique_ptr<Connection> connection;
    Entries entries;
};

// The file exists but holds no store; it was closed without being written to.
struct UnreadableFile {
    std::string reason;
};

// Opens or creates the store file. Throws StoreError when it cannot be opened at all or is locked.
std::variant<OpenedStore, UnreadableFile> openStoreFile(const std::filesystem::path& file);

// Renames the file, and the SQLite journal files beside it, to a free "<file>.unreadable-<stamp>" name
// without ever replacing an existing file. Returns the new path; throws StoreError when the file cannot be
// moved.
std::filesystem::path moveAside(const std::filesystem::path& file);

}  // namespace eyrie::store_detail
