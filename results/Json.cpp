/*
 * Builds the JSON text of a level table by appending to one string, with names, dates and the
 * level's name quoted by JsonString and numbers written as they are.
 */
#include "results/Json.h"

#include "results/Pages.h"

#include <cstdio>

namespace hexhive::results {

std::string JsonString(std::string_view utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || c == '<' || c == '>' || c == '&') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

std::string RenderResultsJson(int level, std::int64_t total, std::int64_t offset, int limit,
                              const std::vector<StoredResult>& rows) {
    std::string json =
        "{\"level\":" + std::to_string(level) + ",\"levelName\":" + JsonString(LevelName(level)) +
        ",\"total\":" + std::to_string(total) + ",\"offset\":" + std::to_string(offset) +
        ",\"limit\":" + std::to_string(limit) + ",\"results\":[";
    // Ranks follow from position alone: at offset 50 the first row is 51, so rows must be
    // consecutive and in rank order.
    std::int64_t rank = offset + 1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const StoredResult& row = rows[i];
        json += i == 0 ? "{" : ",{";
        json += "\"rank\":" + std::to_string(rank++) + ",\"name\":" + JsonString(row.name) +
                ",\"score\":" + std::to_string(row.score) +
                ",\"date\":" + JsonString(DateOf(row.arrivedMs)) +
                ",\"verified\":" + (row.verified ? "true" : "false") + "}";
    }
    json += "]}\n";
    return json;
}

} // namespace hexhive::results
