#pragma once
// The queries both stores run, with numbered parameters both SQL dialects read
// ($N in PostgreSQL, ?N in SQLite). Results rank by score, then arrival, then id.

#include <string>
#include <string_view>

namespace hexhive::results::sql {

// Replaces each "$N" with "?N" for SQLite.
[[nodiscard]] std::string ForSqlite(std::string_view query);

// $1 level, $2 score, $3 name, $4 arrived.
inline constexpr std::string_view kInsert =
    "INSERT INTO results (level, score, name, arrived) VALUES ($1, $2, $3, $4) "
    "ON CONFLICT (level, score, name) DO NOTHING";
// $1 level, $2 score, $3 name -> id, arrived
inline constexpr std::string_view kFind =
    "SELECT id, arrived FROM results WHERE level = $1 AND score = $2 AND name = $3";
// $1 level, $2 score, $3 arrived, $4 id -> results ahead of it, results of the level
inline constexpr std::string_view kPlace =
    "SELECT (SELECT count(*) FROM results WHERE level = $1 AND score > $2)"
    " + (SELECT count(*) FROM results WHERE level = $1 AND score = $2"
    "    AND (arrived < $3 OR (arrived = $3 AND id < $4))),"
    " (SELECT count(*) FROM results WHERE level = $1)";
// $1 level, $2 offset, $3 limit -> id, score, name, arrived
inline constexpr std::string_view kBest =
    "SELECT id, score, name, arrived FROM results WHERE level = $1"
    " ORDER BY score DESC, arrived, id LIMIT $3 OFFSET $2";
// $1 level
inline constexpr std::string_view kCount = "SELECT count(*) FROM results WHERE level = $1";

} // namespace hexhive::results::sql
