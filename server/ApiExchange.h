/// One request as the API sees it, apart from the network (also the fuzzing entry), and its
/// answer.
#pragma once

#include <string>

namespace cloudserver {

struct ApiRequest {
    std::string method;
    std::string path;
    std::string limit;  // the "limit" query parameter; empty when absent
    bool hasLimit = false;
    std::string authorization;  // the Authorization header as sent
    std::string body;
    std::string remote;  // the peer's address
};

struct ApiReply {
    int status = 200;
    std::string body;
    /// Why the request failed on our side, for the request's log line only; never a token.
    std::string cause = {};
};

}  // namespace cloudserver
