/// One open SQLite database with its prepared statements kept for reuse. Used by one thread at
/// a time; every failure throws SqliteError.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/sqlite/SqliteError.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine::sqlite {

class Connection {
public:
    /// Opens `file` (":memory:" for a private in-memory database) with sqlite3_open_v2 `flags`;
    /// 0 means read-write, created when missing.
    explicit Connection(const std::string& file, int flags = 0);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* Handle() const { return db; }
    /// Runs one or more statements that return no rows.
    void Exec(const char* sql);
    /// The statement for `sql`, prepared once and kept until the connection closes.
    sqlite3_stmt* Prepared(std::string_view sql);
    /// Throws the connection's last error.
    [[noreturn]] void Fail() const;

    /// Runs `body` inside BEGIN IMMEDIATE ... COMMIT; rolled back when it throws.
    template <class Fn>
    auto InTransaction(Fn&& body) {
        Exec("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(body())>) {
                body();
                Exec("COMMIT");
            } else {
                auto result = body();
                Exec("COMMIT");
                return result;
            }
        } catch (...) {
            Rollback();
            throw;
        }
    }

private:
    void Rollback() noexcept;

    sqlite3* db = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> statements;
};

}  // namespace engine::sqlite
