/// Request fields made safe to write into a log line.
#pragma once

#include <string>
#include <string_view>

namespace cloudserver {

/// `text` with every byte that would not print as itself written as \xHH: control bytes, DEL,
/// bytes of ill-formed UTF-8, C1 controls and the invisible line, width and direction marks.
/// A backslash becomes "\\", so no escaped field can pass for another or end its line.
std::string EscapeForLog(std::string_view text);

}  // namespace cloudserver
