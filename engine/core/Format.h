/// Number and text formatting for log lines and labels.
#pragma once

#include <charconv>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// The shortest decimal text that reads back as the same float ("10000", "10012.5").
inline std::string FormatNumber(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

/// Length of the UTF-8 sequence of two to four bytes starting at `s[i]`, or 0 when it is not
/// one (overlong forms, surrogates, stray continuation bytes) or a C1 control character.
size_t Utf8Length(std::string_view s, size_t i);

/// `bytes` fit for one log or error line: control bytes, a backslash and bytes that are not
/// UTF-8 come out as \xNN (\n, \t and \r as themselves escaped); valid UTF-8 text stays.
std::string Printable(std::string_view bytes);
/// A file or folder name fit for one log or error line, as Printable.
inline std::string PrintablePath(const std::filesystem::path& path) {
    return Printable(path.string());
}

}  // namespace engine
