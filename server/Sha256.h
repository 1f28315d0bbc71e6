/// SHA-256, for storing bearer tokens as digests only.
#pragma once

#include <string>
#include <string_view>

namespace cloudserver {

/// The digest of `data` as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view data);

}  // namespace cloudserver
