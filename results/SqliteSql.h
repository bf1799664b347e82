#pragma once
// Everything the SQLite store says to SQLite: the schema, its migrations and the
// queries. Parameters are numbered (?N) and bound, never spliced in. The file's
// user_version is the schema version; a file of the first release says 0 but
// already has its results table.

#include <array>
#include <string_view>

namespace hexhive::results::sqlite_sql {

// kMigrations[i] takes a store from version i to version i + 1.
inline constexpr std::array<std::string_view, 4> kMigrations{
    // 1: the first release's table and its order.
    "CREATE TABLE IF NOT EXISTS results ("
    " id INTEGER PRIMARY KEY,"
    " level INTEGER NOT NULL CHECK (level BETWEEN 1 AND 3),"
    " score INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " arrived INTEGER NOT NULL,"
    " UNIQUE (level, score, name));"
    "CREATE INDEX IF NOT EXISTS results_best ON results (level, score DESC, arrived, id);",

    // 2: kept counts by score prefix (see Ranking.h), filled from the rows already
    // there and kept by triggers; a row for the health check's writes.
    "CREATE TABLE tally ("
    " level INTEGER NOT NULL, bits INTEGER NOT NULL, prefix INTEGER NOT NULL,"
    " n INTEGER NOT NULL, PRIMARY KEY (level, bits, prefix)) WITHOUT ROWID;"
    "INSERT INTO tally SELECT level, 24, score >> 24, count(*) FROM results GROUP BY 1, 3;"
    "INSERT INTO tally SELECT level, 16, score >> 16, count(*) FROM results GROUP BY 1, 3;"
    "INSERT INTO tally SELECT level, 8, score >> 8, count(*) FROM results GROUP BY 1, 3;"
    "INSERT INTO tally SELECT level, 0, score, count(*) FROM results GROUP BY 1, 3;"
    "CREATE TRIGGER results_counted AFTER INSERT ON results BEGIN"
    " INSERT INTO tally (level, bits, prefix, n) VALUES"
    " (NEW.level, 24, NEW.score >> 24, 1), (NEW.level, 16, NEW.score >> 16, 1),"
    " (NEW.level, 8, NEW.score >> 8, 1), (NEW.level, 0, NEW.score, 1)"
    " ON CONFLICT (level, bits, prefix) DO UPDATE SET n = n + 1; END;"
    "CREATE TRIGGER results_uncounted AFTER DELETE ON results BEGIN"
    " UPDATE tally SET n = n - 1 WHERE level = OLD.level AND ("
    " (bits = 24 AND prefix = OLD.score >> 24) OR (bits = 16 AND prefix = OLD.score >> 16) OR"
    " (bits = 8 AND prefix = OLD.score >> 8) OR (bits = 0 AND prefix = OLD.score)); END;"
    "CREATE TABLE health (id INTEGER PRIMARY KEY CHECK (id = 1), checked INTEGER NOT NULL);",

    // 3: each name's search key (NameKey.h; the connection that migrates offers it
    // as name_key()), indexed with the level and score for a player's page; an
    // index by arrival for the time filters; the removals the maker made.
    "ALTER TABLE results ADD COLUMN name_key TEXT NOT NULL DEFAULT '';"
    "UPDATE results SET name_key = name_key(name);"
    "CREATE INDEX results_names ON results (name_key, level, score DESC, id);"
    "CREATE INDEX results_recent ON results (level, arrived);"
    "CREATE TABLE removed_results ("
    " id INTEGER PRIMARY KEY, level INTEGER NOT NULL, score INTEGER NOT NULL,"
    " name TEXT NOT NULL, arrived INTEGER NOT NULL, removed INTEGER NOT NULL,"
    " reason TEXT NOT NULL);",

    // 4: a removed result is refused when it is sent again, until the maker allows
    // it again; removals made before count as refused.
    "ALTER TABLE removed_results ADD COLUMN barred INTEGER NOT NULL DEFAULT 1;"
    "CREATE INDEX removed_barred ON removed_results (level, score, name) WHERE barred = 1;",
};

inline constexpr std::string_view kHasResults =
    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'results'";

// ?1 level, ?2 score, ?3 name, ?4 arrived, ?5 name key.
inline constexpr std::string_view kInsert =
    "INSERT INTO results (level, score, name, arrived, name_key) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT (level, score, name) DO NOTHING";
// ?1 level, ?2 score, ?3 name -> id, arrived
inline constexpr std::string_view kFind =
    "SELECT id, arrived FROM results WHERE level = ?1 AND score = ?2 AND name = ?3";
// ?1 level, ?2 score, ?3 arrived, ?4 id -> results ahead of it, results of the level.
// Ahead: the tallies of higher prefixes under the same parent at each tier, and
// the equal scores that came earlier.
inline constexpr std::string_view kPlace =
    "SELECT (SELECT coalesce(sum(n), 0) FROM tally WHERE level = ?1 AND bits = 24"
    "        AND prefix > (?2 >> 24))"
    " + (SELECT coalesce(sum(n), 0) FROM tally WHERE level = ?1 AND bits = 16"
    "    AND prefix > (?2 >> 16) AND prefix <= ((?2 >> 24) << 8) + 255)"
    " + (SELECT coalesce(sum(n), 0) FROM tally WHERE level = ?1 AND bits = 8"
    "    AND prefix > (?2 >> 8) AND prefix <= ((?2 >> 16) << 8) + 255)"
    " + (SELECT coalesce(sum(n), 0) FROM tally WHERE level = ?1 AND bits = 0"
    "    AND prefix > ?2 AND prefix <= ((?2 >> 8) << 8) + 255)"
    " + (SELECT count(*) FROM results WHERE level = ?1 AND score = ?2"
    "    AND (arrived < ?3 OR (arrived = ?3 AND id < ?4))),"
    " (SELECT coalesce(sum(n), 0) FROM tally WHERE level = ?1 AND bits = 24)";
// ?1 level, ?2 bits, ?3 low, ?4 high -> prefix, n
inline constexpr std::string_view kTallies =
    "SELECT prefix, n FROM tally WHERE level = ?1 AND bits = ?2 AND prefix BETWEEN ?3 AND ?4"
    " AND n > 0 ORDER BY prefix DESC";
// ?1 level, ?2 score, ?3 skip, ?4 limit -> id, score, name, arrived: from the
// first result with that score down.
inline constexpr std::string_view kFrom =
    "SELECT id, score, name, arrived FROM results WHERE level = ?1 AND score <= ?2"
    " ORDER BY score DESC, arrived, id LIMIT ?4 OFFSET ?3";
// ?1 level, ?2 score, ?3 arrived, ?4 id, ?5 limit -> id, score, name, arrived.
// The index is walked down from the cursor's score; only its earlier equals are
// passed over.
inline constexpr std::string_view kAfter =
    "SELECT id, score, name, arrived FROM results WHERE level = ?1 AND score <= ?2"
    " AND NOT (score = ?2 AND (arrived < ?3 OR (arrived = ?3 AND id <= ?4)))"
    " ORDER BY score DESC, arrived, id LIMIT ?5";
// ?1 level
inline constexpr std::string_view kCount =
    "SELECT coalesce(sum(n), 0) FROM tally WHERE level = ?1 AND bits = 24";
// ?1 time
inline constexpr std::string_view kProbe =
    "INSERT INTO health (id, checked) VALUES (1, ?1)"
    " ON CONFLICT (id) DO UPDATE SET checked = excluded.checked";

// ?1 level, ?2 since, ?3 offset, ?4 limit -> id, score, name, arrived
inline constexpr std::string_view kBestSince =
    "SELECT id, score, name, arrived FROM results WHERE level = ?1 AND arrived >= ?2"
    " ORDER BY score DESC, arrived, id LIMIT ?4 OFFSET ?3";
// ?1 level, ?2 since
inline constexpr std::string_view kCountSince =
    "SELECT count(*) FROM results WHERE level = ?1 AND arrived >= ?2";
// ?1 id -> level, score, name, arrived
inline constexpr std::string_view kById =
    "SELECT level, score, name, arrived FROM results WHERE id = ?1";
// ?1 key prefix, ?2 its end (NameKey.h), ?3 limit -> id, level, score, name, arrived
inline constexpr std::string_view kNamed =
    "SELECT id, level, score, name, arrived FROM results WHERE name_key >= ?1 AND name_key < ?2"
    " ORDER BY name_key, level, score DESC, id LIMIT ?3";
// ?1 name key, ?2 name, ?3 limit -> id, level, score, name, arrived
inline constexpr std::string_view kOfPlayer =
    "SELECT id, level, score, name, arrived FROM results WHERE name_key = ?1 AND name = ?2"
    " ORDER BY level, score DESC, id LIMIT ?3";
// ?1 id, ?2 removed, ?3 reason
inline constexpr std::string_view kLogRemoval =
    "INSERT INTO removed_results (id, level, score, name, arrived, removed, reason)"
    " SELECT id, level, score, name, arrived, ?2, ?3 FROM results WHERE id = ?1";
// ?1 id
inline constexpr std::string_view kRemove = "DELETE FROM results WHERE id = ?1";
// ?1 id, ?2 level, ?3 score, ?4 name, ?5 arrived, ?6 name key
inline constexpr std::string_view kImport =
    "INSERT INTO results (id, level, score, name, arrived, name_key)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
// ?1 level, ?2 score, ?3 name -> whether the maker removed it and refuses it
inline constexpr std::string_view kBarred =
    "SELECT count(*) FROM removed_results WHERE barred = 1 AND level = ?1 AND score = ?2"
    " AND name = ?3";
// ?1 id
inline constexpr std::string_view kAllowAgain =
    "UPDATE removed_results SET barred = 0 WHERE id = ?1 AND barred = 1";

} // namespace hexhive::results::sqlite_sql
