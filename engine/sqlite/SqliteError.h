/// A SQLite call that failed: what() is SQLite's message, Code() its extended result code.
#pragma once

#include <stdexcept>
#include <string>

namespace engine::sqlite {

class SqliteError : public std::runtime_error {
public:
    SqliteError(const std::string& message, int code) : std::runtime_error(message), code(code) {}
    int Code() const { return code; }

private:
    int code;
};

}  // namespace engine::sqlite
