/*
 * Takes request targets apart and writes reply heads, as plain string work without a socket. The
 * path and query come out of the target still encoded; the query is split into pairs first and
 * each half decoded afterwards. The head is built from the status, headers and body size of the
 * reply, and the body itself is not added.
 */
#include "results/Exchange.h"

#include <strings.h>

namespace hexhive::results {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Works in one pass, so decoded characters are not decoded again: "%2B" gives a plus, while a bare
// '+' gives a space.
std::optional<std::string> Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c != '%') {
            out += c;
        } else {
            // Both digits must lie inside the text: "%41" has size 3 and passes with i at 0, "%4"
            // has size 2 and fails.
            if (i + 2 >= text.size()) {
                return std::nullopt;
            }
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            // For "%41" this is 4 * 16 + 1 = 65, the letter A.
            out += static_cast<char>(high * 16 + low);
            i += 2;
        }
    }
    return out;
}

// A status that is missing here is still sent with its number, but with the reason "Unknown"; add
// new ones to the list.
std::string_view ReasonOf(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    case 414:
        return "URI Too Long";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 503:
        return "Service Unavailable";
    default:
        return "Unknown";
    }
}

} // namespace

std::string WireHead(const Reply& reply, unsigned version, bool keepAlive) {
    // Any version other than 10 is written as 1.1.
    std::string head = version == 10 ? "HTTP/1.0 " : "HTTP/1.1 ";
    head += std::to_string(reply.status);
    head += ' ';
    head += ReasonOf(reply.status);
    head += "\r\nContent-Type: ";
    head += reply.contentType;
    head += "\r\n";
    for (const Header& header : reply.headers) {
        head += header.name;
        head += ": ";
        head += header.value;
        head += "\r\n";
    }
    // 1.1 stays open unless told, 1.0 closes unless told.
    if (version == 10 && keepAlive) {
        head += "Connection: keep-alive\r\n";
    } else if (version != 10 && !keepAlive) {
        head += "Connection: close\r\n";
    }
    // A 304 has no content; a length there would have to be that of the 200.
    if (reply.status != 304) {
        head += "Content-Length: ";
        // Taken from the body even when `omitBody` is set, so the handler must still fill in the
        // body for HEAD.
        head += std::to_string(reply.body.size());
        head += "\r\n";
    }
    head += "\r\n";
    return head;
}

std::string_view Request::Path() const {
    const std::string_view all(target);
    // Without a '?', find gives npos and substr returns the whole target.
    return all.substr(0, all.find('?'));
}

std::string_view Request::Query() const {
    const std::string_view all(target);
    const std::size_t mark = all.find('?');
    return mark == std::string_view::npos ? std::string_view() : all.substr(mark + 1);
}

std::optional<std::string> Reply::HeaderValue(std::string_view name) const {
    for (const Header& header : headers) {
        // Header names ignore case. The sizes are compared first because strncasecmp would
        // otherwise accept a mere prefix, and a view need not end in a null. The first match wins.
        if (header.name.size() == name.size() &&
            strncasecmp(header.name.data(), name.data(), name.size()) == 0) {
            return header.value;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<QueryField>> ParseQuery(std::string_view query) {
    std::vector<QueryField> fields;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        // Splitting before decoding keeps an encoded "%26" or "%3D" inside its name or value.
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        // Skips the gaps in "a=1&&b", which gives a = "1" and b = "".
        if (pair.empty()) {
            continue;
        }
        const std::size_t equals = pair.find('=');
        auto name = Decode(pair.substr(0, equals));
        auto value =
            Decode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        // One broken escape rejects the whole query, including the fields already read.
        if (!name || !value) {
            return std::nullopt;
        }
        fields.push_back({std::move(*name), std::move(*value)});
    }
    return fields;
}

} // namespace hexhive::results
