/*
 * Wraps the SQLite calls that prepare, step and run statements, turning failed result codes into
 * SqliteFailure so that callers need no checks of their own.
 */
#include "engine/store/sqlite.h"

namespace eyrie::store_detail {

namespace {

[[noreturn]] void fail(sqlite3* db, int code) {
    // SQLite describes the latest call on the connection, so this must run before any other call
    // on `db`.
    throw SqliteFailure(code, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code),
                        db != nullptr ? sqlite3_system_errno(db) : 0);
}

}  // namespace

Statement prepare(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* raw = nullptr;
    // The length is passed because a string_view need not end in a null byte.
    const int code = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    Statement statement(raw);
    if (code != SQLITE_OK) {
        fail(db, code);
    }
    return statement;
}

bool step(sqlite3* db, sqlite3_stmt* statement) {
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW) {
        return true;
    }
    if (code == SQLITE_DONE) {
        return false;
    }
    fail(db, code);
}

void execute(sqlite3* db, const char* sql) {
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        fail(db, code);
    }
}

std::string columnText(sqlite3_stmt* statement, int column) {
    // Text is fetched before its length, so that the byte count matches the converted UTF-8.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) {
        return {};
    }
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

}  // namespace eyrie::store_detail
