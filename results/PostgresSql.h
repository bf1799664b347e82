#pragma once
// Everything the PostgreSQL store says to PostgreSQL: the schema, its migrations
// and the queries. Parameters are numbered ($N) and sent apart from the query.
// The table schema_version holds the version; a database of the first release
// has no such table but already has its results table.

#include <array>
#include <string_view>

namespace hexhive::results::postgres_sql {

// Several processes may start at once; one migrates while the others wait.
inline constexpr std::string_view kLock = "SELECT pg_advisory_xact_lock(7317013)";

inline constexpr std::string_view kVersionTable =
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";
inline constexpr std::string_view kVersion =
    "SELECT coalesce((SELECT max(version) FROM schema_version),"
    " CASE WHEN to_regclass('results') IS NOT NULL THEN 1 ELSE 0 END)";

// kMigrations[i] takes a database from version i to version i + 1.
inline constexpr std::array<std::string_view, 4> kMigrations{
    // 1: the first release's table and its order.
    "CREATE TABLE IF NOT EXISTS results ("
    " id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " level SMALLINT NOT NULL CHECK (level BETWEEN 1 AND 3),"
    " score BIGINT NOT NULL,"
    " name TEXT NOT NULL,"
    " arrived BIGINT NOT NULL,"
    " UNIQUE (level, score, name));"
    "CREATE INDEX IF NOT EXISTS results_best ON results (level, score DESC, arrived, id);",

    // 2: names as long as an address can carry are too long for a plain index
    // entry, so the key holds the name's digest; kept counts by score prefix (see
    // Ranking.h), filled from the rows already there and kept by a trigger; the
    // a row for the health check's writes.
    "ALTER TABLE results DROP CONSTRAINT IF EXISTS results_level_score_name_key;"
    "CREATE UNIQUE INDEX results_key ON results (level, score, md5(name));"
    "CREATE TABLE tally ("
    " level SMALLINT NOT NULL, bits SMALLINT NOT NULL, prefix BIGINT NOT NULL,"
    " n BIGINT NOT NULL, PRIMARY KEY (level, bits, prefix));"
    "INSERT INTO tally SELECT level, 24, score >> 24, count(*) FROM results GROUP BY 1, 3;"
    "INSERT INTO tally SELECT level, 16, score >> 16, count(*) FROM results GROUP BY 1, 3;"
    "INSERT INTO tally SELECT level, 8, score >> 8, count(*) FROM results GROUP BY 1, 3;"
    "INSERT INTO tally SELECT level, 0, score, count(*) FROM results GROUP BY 1, 3;"
    "CREATE FUNCTION results_tally() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN"
    " IF TG_OP = 'INSERT' THEN"
    "  INSERT INTO tally (level, bits, prefix, n) VALUES"
    "  (NEW.level, 24, NEW.score >> 24, 1), (NEW.level, 16, NEW.score >> 16, 1),"
    "  (NEW.level, 8, NEW.score >> 8, 1), (NEW.level, 0, NEW.score, 1)"
    "  ON CONFLICT (level, bits, prefix) DO UPDATE SET n = tally.n + 1;"
    "  RETURN NEW;"
    " END IF;"
    " UPDATE tally SET n = n - 1 WHERE level = OLD.level AND ("
    "  (bits = 24 AND prefix = OLD.score >> 24) OR (bits = 16 AND prefix = OLD.score >> 16) OR"
    "  (bits = 8 AND prefix = OLD.score >> 8) OR (bits = 0 AND prefix = OLD.score));"
    " RETURN OLD;"
    " END $body$;"
    "CREATE TRIGGER results_counted AFTER INSERT OR DELETE ON results"
    " FOR EACH ROW EXECUTE FUNCTION results_tally();"
    "CREATE TABLE health (id SMALLINT PRIMARY KEY CHECK (id = 1), checked BIGINT NOT NULL);"
    // A page at any offset in one round trip and one snapshot: the walk down the
    // tiers of Ranking.h, then the rows from the score found.
    "CREATE FUNCTION results_page(wanted SMALLINT, start BIGINT, size INTEGER)"
    " RETURNS TABLE (id BIGINT, score BIGINT, name TEXT, arrived BIGINT)"
    " LANGUAGE plpgsql STABLE AS $body$"
    " DECLARE parent BIGINT := 0; remaining BIGINT := start; tier INTEGER; found BOOLEAN;"
    "  low BIGINT; high BIGINT; t RECORD;"
    " BEGIN"
    "  IF start < 0 THEN RETURN; END IF;"
    "  FOREACH tier IN ARRAY ARRAY[24, 16, 8, 0] LOOP"
    "   low := CASE WHEN tier = 24 THEN 0 ELSE parent << 8 END;"
    "   high := CASE WHEN tier = 24 THEN 9223372036854775807 ELSE low + 255 END;"
    "   found := false;"
    "   FOR t IN SELECT y.prefix, y.n FROM tally y WHERE y.level = wanted AND y.bits = tier"
    "    AND y.prefix BETWEEN low AND high AND y.n > 0 ORDER BY y.prefix DESC LOOP"
    "    IF remaining < t.n THEN parent := t.prefix; found := true; EXIT; END IF;"
    "    remaining := remaining - t.n;"
    "   END LOOP;"
    "   IF NOT found THEN RETURN; END IF;"
    "  END LOOP;"
    "  RETURN QUERY SELECT r.id, r.score, r.name, r.arrived FROM results r"
    "   WHERE r.level = wanted AND r.score <= parent"
    "   ORDER BY r.score DESC, r.arrived, r.id LIMIT size OFFSET remaining;"
    " END $body$;",

    // 3: each name's search key, compared byte by byte (NameKey.h: at most 192
    // bytes, capitals folded as lower() does in the C collation and translate()
    // does for the rest), indexed with the level and score for a player's page;
    // an index by arrival for the time filters; the removals the maker made.
    "ALTER TABLE results ADD COLUMN name_key TEXT COLLATE \"C\" NOT NULL DEFAULT '';"
    "UPDATE results SET name_key = left(translate(lower(name COLLATE \"C\"),"
    " '"
    "\u00C0\u00C1\u00C2\u00C3\u00C4\u00C5\u00C6\u00C7\u00C8\u00C9\u00CA\u00CB\u00CC\u00CD\u00CE"
    "\u00CF"
    "\u00D0\u00D1\u00D2\u00D3\u00D4\u00D5\u00D6\u00D8\u00D9\u00DA\u00DB\u00DC\u00DD\u00DE"
    "\u0160\u0152\u017D\u0178',"
    " '"
    "\u00E0\u00E1\u00E2\u00E3\u00E4\u00E5\u00E6\u00E7\u00E8\u00E9\u00EA\u00EB\u00EC\u00ED\u00EE"
    "\u00EF"
    "\u00F0\u00F1\u00F2\u00F3\u00F4\u00F5\u00F6\u00F8\u00F9\u00FA\u00FB\u00FC\u00FD\u00FE"
    "\u0161\u0153\u017E\u00FF'), 96);"
    "CREATE INDEX results_names ON results (name_key, level, score DESC, id);"
    "CREATE INDEX results_recent ON results (level, arrived);"
    "CREATE TABLE removed_results ("
    " id BIGINT PRIMARY KEY, level SMALLINT NOT NULL, score BIGINT NOT NULL,"
    " name TEXT NOT NULL, arrived BIGINT NOT NULL, removed BIGINT NOT NULL,"
    " reason TEXT NOT NULL);",

    // 4: a removed result is refused when it is sent again, until the maker allows
    // it again; removals made before count as refused.
    "ALTER TABLE removed_results ADD COLUMN barred BOOLEAN NOT NULL DEFAULT true;"
    "CREATE INDEX removed_barred ON removed_results (level, score, md5(name)) WHERE barred;",
};

inline constexpr std::string_view kClearVersion = "DELETE FROM schema_version";
// $1 version
inline constexpr std::string_view kSetVersion = "INSERT INTO schema_version VALUES ($1)";

struct Query {
    const char* name;
    std::string_view text;
};

// A new row and the one a concurrent publish of the same result stored first are
// both found by this one statement: the insert's RETURNING, else the existing row.
// $1 level, $2 score, $3 name, $4 arrived, $5 name key -> id, arrived, added
inline constexpr Query kRecord{
    "record", "WITH added AS (INSERT INTO results (level, score, name, arrived, name_key)"
              " SELECT $1, $2, $3, $4, $5 WHERE NOT EXISTS (SELECT 1 FROM removed_results"
              " WHERE barred AND level = $1 AND score = $2 AND md5(name) = md5($3) AND name = $3)"
              " ON CONFLICT (level, score, md5(name)) DO NOTHING"
              " RETURNING id, arrived)"
              " SELECT id, arrived, true FROM added"
              " UNION ALL SELECT id, arrived, false FROM results"
              " WHERE level = $1 AND score = $2 AND md5(name) = md5($3) AND name = $3 LIMIT 1"};
// $1 level, $2 score, $3 arrived, $4 id -> results ahead of it, results of the level.
// Ahead: the tallies of higher prefixes under the same parent at each tier, and
// the equal scores that came earlier.
inline constexpr Query kPlace{
    "place", "SELECT (SELECT coalesce(sum(n), 0) FROM tally WHERE level = $1 AND bits = 24"
             "        AND prefix > ($2::bigint >> 24))"
             " + (SELECT coalesce(sum(n), 0) FROM tally WHERE level = $1 AND bits = 16"
             "    AND prefix > ($2::bigint >> 16) AND prefix <= (($2::bigint >> 24) << 8) + 255)"
             " + (SELECT coalesce(sum(n), 0) FROM tally WHERE level = $1 AND bits = 8"
             "    AND prefix > ($2::bigint >> 8) AND prefix <= (($2::bigint >> 16) << 8) + 255)"
             " + (SELECT coalesce(sum(n), 0) FROM tally WHERE level = $1 AND bits = 0"
             "    AND prefix > $2::bigint AND prefix <= (($2::bigint >> 8) << 8) + 255)"
             " + (SELECT count(*) FROM results WHERE level = $1 AND score = $2"
             "    AND (arrived < $3 OR (arrived = $3 AND id < $4))),"
             " (SELECT coalesce(sum(n), 0) FROM tally WHERE level = $1 AND bits = 24)"};
// $1 level, $2 offset, $3 limit -> id, score, name, arrived
inline constexpr Query kPage{"page", "SELECT id, score, name, arrived"
                                     " FROM results_page($1::smallint, $2, $3)"};
// $1 level, $2 score, $3 arrived, $4 id, $5 limit -> id, score, name, arrived
inline constexpr Query kAfter{
    "after", "SELECT id, score, name, arrived FROM results WHERE level = $1 AND score <= $2"
             " AND NOT (score = $2 AND (arrived < $3 OR (arrived = $3 AND id <= $4)))"
             " ORDER BY score DESC, arrived, id LIMIT $5"};
// $1 level
inline constexpr Query kCount{
    "count", "SELECT coalesce(sum(n), 0) FROM tally WHERE level = $1 AND bits = 24"};
// $1 time
inline constexpr Query kProbe{
    "probe", "INSERT INTO health (id, checked) VALUES (1, $1)"
             " ON CONFLICT (id) DO UPDATE SET checked = excluded.checked RETURNING id"};

// $1 level, $2 since, $3 offset, $4 limit -> id, score, name, arrived
inline constexpr Query kBestSince{
    "best_since", "SELECT id, score, name, arrived FROM results WHERE level = $1 AND arrived >= $2"
                  " ORDER BY score DESC, arrived, id LIMIT $4 OFFSET $3"};
// $1 level, $2 since
inline constexpr Query kCountSince{
    "count_since", "SELECT count(*) FROM results WHERE level = $1 AND arrived >= $2"};
// $1 id -> level, score, name, arrived
inline constexpr Query kById{"by_id",
                             "SELECT level, score, name, arrived FROM results WHERE id = $1"};
// $1 key prefix, $2 its end (NameKey.h), $3 limit -> id, level, score, name, arrived
inline constexpr Query kNamed{"named", "SELECT id, level, score, name, arrived FROM results"
                                       " WHERE name_key >= $1 AND name_key < $2"
                                       " ORDER BY name_key, level, score DESC, id LIMIT $3"};
// $1 name key, $2 name, $3 limit -> id, level, score, name, arrived
inline constexpr Query kOfPlayer{
    "of_player", "SELECT id, level, score, name, arrived FROM results"
                 " WHERE name_key = $1 AND name = $2 ORDER BY level, score DESC, id LIMIT $3"};
// The row is logged and deleted together or not at all.
// $1 id, $2 removed, $3 reason -> id, level, score, name, arrived
inline constexpr Query kRemove{
    "remove",
    "WITH gone AS (DELETE FROM results WHERE id = $1 RETURNING id, level, score, name, arrived),"
    " logged AS (INSERT INTO removed_results (id, level, score, name, arrived, removed, reason)"
    " SELECT id, level, score, name, arrived, $2, $3 FROM gone)"
    " SELECT id, level, score, name, arrived FROM gone"};

// $1 level, $2 score, $3 name -> whether the maker removed it and refuses it
inline constexpr Query kBarred{
    "barred", "SELECT count(*) FROM removed_results"
              " WHERE barred AND level = $1 AND score = $2 AND md5(name) = md5($3) AND name = $3"};
// $1 id -> the removal allowed again, if it was refused
inline constexpr Query kAllowAgain{
    "allow_again",
    "UPDATE removed_results SET barred = false WHERE id = $1 AND barred RETURNING id"};

// $1 id, $2 level, $3 score, $4 name, $5 arrived, $6 name key -> id
inline constexpr Query kImport{
    "import", "INSERT INTO results (id, level, score, name, arrived, name_key)"
              " OVERRIDING SYSTEM VALUE VALUES ($1, $2, $3, $4, $5, $6) RETURNING id"};
// Ids given by the store go on above the highest imported one.
inline constexpr std::string_view kIdsAfterImport =
    "SELECT setval(pg_get_serial_sequence('results', 'id'),"
    " (SELECT coalesce(max(id), 1) FROM results))";

inline constexpr std::array<Query, 15> kQueries{
    kRecord, kPlace, kPage,     kAfter,  kCount,  kProbe,      kBestSince, kCountSince,
    kById,   kNamed, kOfPlayer, kRemove, kBarred, kAllowAgain, kImport};

} // namespace hexhive::results::postgres_sql
