#pragma once
// The queries both stores run, with numbered parameters both SQL dialects read
// ($N in PostgreSQL, ?N in SQLite). Results rank by score, then arrival, then id.

#include <string>
#include <string_view>

namespace hexhive::results::sql {

// Replaces each "$N" with "?N" for SQLite.
[[nodiscard]] std::string ForSqlite(std::string_view query);

// $1 level, $2 score, $3 name, $4 arrived, $5 name key.
inline constexpr std::string_view kInsert =
    "INSERT INTO results (level, score, name, arrived, name_key) VALUES ($1, $2, $3, $4, $5) "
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

// $1 level, $2 since, $3 offset, $4 limit -> id, score, name, arrived
inline constexpr std::string_view kBestSince =
    "SELECT id, score, name, arrived FROM results WHERE level = $1 AND arrived >= $2"
    " ORDER BY score DESC, arrived, id LIMIT $4 OFFSET $3";
// $1 level, $2 since
inline constexpr std::string_view kCountSince =
    "SELECT count(*) FROM results WHERE level = $1 AND arrived >= $2";
// $1 id -> level, score, name, arrived
inline constexpr std::string_view kById =
    "SELECT level, score, name, arrived FROM results WHERE id = $1";
// $1 key prefix, $2 its end (NameKey.h), $3 limit -> id, level, score, name, arrived
inline constexpr std::string_view kNamed =
    "SELECT id, level, score, name, arrived FROM results WHERE name_key >= $1 AND name_key < $2"
    " ORDER BY name_key, level, score DESC, id LIMIT $3";
// $1 name key, $2 name, $3 limit -> id, level, score, name, arrived
inline constexpr std::string_view kOfPlayer =
    "SELECT id, level, score, name, arrived FROM results WHERE name_key = $1 AND name = $2"
    " ORDER BY level, score DESC, id LIMIT $3";
// $1 id, $2 removed, $3 reason
inline constexpr std::string_view kLogRemoval =
    "INSERT INTO removed_results (id, level, score, name, arrived, removed, reason)"
    " SELECT id, level, score, name, arrived, $2, $3 FROM results WHERE id = $1";
// $1 id
inline constexpr std::string_view kRemove = "DELETE FROM results WHERE id = $1";

} // namespace hexhive::results::sql
