/// Number formatting for log lines and labels.
#pragma once

#include <charconv>
#include <string>

namespace engine {

/// The shortest decimal text that reads back as the same float ("10000", "10012.5").
inline std::string FormatNumber(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace engine
