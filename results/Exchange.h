#pragma once
// A request and its reply as plain values of our own, so that the handlers are
// tested without a socket and the HTTP library stays in the wiring.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hexhive::results {

struct Request {
    std::string method = "GET";
    std::string target = "/"; // as sent: path and query, still percent-encoded
    std::string peer;         // the address of the other end of the connection
    std::string forwardedFor; // the X-Forwarded-For header, if any
    std::string ifNoneMatch;  // the If-None-Match header, if any

    // The path before '?', as sent.
    [[nodiscard]] std::string_view Path() const;
    // The query after '?', as sent ("" without one).
    [[nodiscard]] std::string_view Query() const;
};

struct Header {
    std::string name;
    std::string value;
};

struct Reply {
    int status = 200;
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
    std::vector<Header> headers;
    // HEAD answers as GET would, with the body's length but not the body.
    bool omitBody = false;

    [[nodiscard]] std::optional<std::string> HeaderValue(std::string_view name) const;
    Reply& With(std::string name, std::string value) {
        headers.push_back({std::move(name), std::move(value)});
        return *this;
    }
};

// The status line and headers of the reply as sent, up to and with the blank line
// that ends them. HTTP/1.0 or 1.1 (`version` 10 or 11); `keepAlive` says whether
// the connection stays open after it.
[[nodiscard]] std::string WireHead(const Reply& reply, unsigned version, bool keepAlive);

// The query's fields in order, names and values percent-decoded ('+' is a
// space); nothing when an escape is broken.
struct QueryField {
    std::string name;
    std::string value;
};
[[nodiscard]] std::optional<std::vector<QueryField>> ParseQuery(std::string_view query);

} // namespace hexhive::results
