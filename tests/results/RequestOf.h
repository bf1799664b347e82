#pragma once
// A request as a browser at a fixed documentation address sends it.

#include "results/Exchange.h"

#include <string>

namespace hexhive::test {

inline results::Request Get(std::string target, std::string method = "GET") {
    results::Request request;
    request.method = std::move(method);
    request.target = std::move(target);
    request.peer = "192.0.2.1";
    return request;
}

} // namespace hexhive::test
