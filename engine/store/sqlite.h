// Small RAII helpers over the SQLite C API, used only inside the progress store.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace eyrie::store_detail {

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// An SQLite call that failed, with its result code so callers can tell a damaged file from a locked one.
class SqliteFailure : public std::runtime_error {
  public:
    SqliteFailure(int code, const std::string& message, int systemError = 0)
        : std::runtime_error(message), code_(code), systemError_(systemError) {}
    int code() const { return code_; }
    int primaryCode() const { return code_ & 0xff; }
    // The operating system's error number behind the failure (errno), or 0 when SQLite gave none.
    int systemError() const { return systemError_; }

  private:
    int code_;
    int systemError_;
};

Statement prepare(sqlite3* db, std::string_view sql);
// Returns true when a row is ready, false when the statement has finished; throws SqliteFailure otherwise.
bool step(sqlite3* db, sqlite3_stmt* statement);
// Runs one or more statements that return no rows we need.
void execute(sqlite3* db, const char* sql);
std::string columnText(sqlite3_stmt* statement, int column);

}  // namespace eyrie::store_detail
