/// One use of a connection's prepared statement: bind, step through the rows, read columns;
/// the statement is reset for its next use when this goes.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/sqlite/SqliteConnection.h"

namespace engine::sqlite {

class Statement {
public:
    Statement(Connection& connection, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::string_view text);
    Statement& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
    Statement& Bind(int index, double value);
    template <std::integral T>
    Statement& Bind(int index, T value) {
        return BindInt(index, static_cast<std::int64_t>(value));
    }
    /// True while rows come; throws SqliteError on failure.
    bool Step();
    std::string Text(int column) const;
    double Real(int column) const;
    std::int64_t Int(int column) const;

private:
    Statement& BindInt(int index, std::int64_t value);

    Connection& connection;
    sqlite3_stmt* stmt;
};

}  // namespace engine::sqlite
