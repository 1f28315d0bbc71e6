/// The path and the "limit" parameter of a request target ("/v1/x?limit=5"), percent-decoded.
#pragma once

#include <string>
#include <string_view>

namespace cloudserver {

struct RequestTarget {
    std::string path;
    std::string limit;
    bool hasLimit = false;
};

/// A malformed escape ("%G1", a lone "%") is kept as it was sent.
RequestTarget ParseRequestTarget(std::string_view target);

}  // namespace cloudserver
