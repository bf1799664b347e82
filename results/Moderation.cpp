/*
 * Runs the shell commands that list, remove, back up and copy stored results. IsModeration tells
 * from the first argument whether a call belongs here, and RunModeration then carries it out. Copy
 * reads its own options because it needs two databases, while the other commands go through Parse
 * into a Call. A backup goes straight to BackUp; list and remove open a store, after a check that
 * a SQLite path exists, and pass it to a helper. Rows that list finds go to out, while errors and
 * confirmations go to log, so out can be piped.
 */
#include "results/Moderation.h"

#include "results/PageText.h"
#include "results/SqliteStore.h"
#include "results/Store.h"

#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>

namespace hexhive::results {

namespace {

constexpr int kListRows = 1000;
constexpr const char* kUsage =
    "usage: hexhive-results list --name NAME [--database sqlite:PATH | postgresql://...]\n"
    "       hexhive-results remove ID [--reason TEXT | --allow-again] [--database ...]\n"
    "  list     the results whose name starts with NAME, capitals or not\n"
    "  remove   takes a result out of the tables, into the table of removals; the\n"
    "           same result sent again is refused, until --allow-again with its ID\n"
    "       hexhive-results backup FILE [--database sqlite:PATH]\n"
    "  backup   copies a SQLite store into the new FILE, safely while the server\n"
    "           writes to it; for PostgreSQL use pg_dump\n"
    "       hexhive-results copy --from DATABASE --to DATABASE [--password-file FILE]\n"
    "  copy     every result, with its id, into an empty store (SQLite or\n"
    "           PostgreSQL, either way); stop the server first\n"
    "The store must exist: these commands never make one.\n";

// What Parse read from the arguments. The defaults stand for options that are not given; reason
// matters to a removal alone, and allowAgain turns remove into lifting a refusal.
struct Call {
    std::string command;
    std::string target; // the name or the id
    std::string database = "sqlite:results.sqlite";
    std::string reason = "removed by the maker";
    bool allowAgain = false;
};

// Returns nothing for a wrong call, which RunModeration answers with the usage text. An option
// that does not belong to the command is refused, so --name after remove fails. A repeated option
// keeps its last value.
std::optional<Call> Parse(const std::vector<std::string>& args) {
    Call call;
    call.command = args.at(0);
    std::size_t i = 1;
    // These two take their target by position, so their options start at index 2, while those of
    // list start at 1.
    if (call.command == "remove" || call.command == "backup") {
        if (args.size() < 2) {
            return std::nullopt;
        }
        call.target = args[1];
        i = 2;
    }
    for (; i < args.size(); i += 2) {
        const std::string& option = args[i];
        if (option == "--allow-again" && call.command == "remove") {
            call.allowAgain = true;
            // With the loop's step of 2 this advances by one argument: from index 2 back to 1,
            // then on to 3.
            --i; // a switch: no value follows
            continue;
        }
        if (i + 1 >= args.size()) {
            return std::nullopt;
        }
        if (option == "--database") {
            call.database = args[i + 1];
        } else if (option == "--reason" && call.command == "remove") {
            call.reason = args[i + 1];
        } else if (option == "--name" && call.command == "list") {
            call.target = args[i + 1];
        } else {
            return std::nullopt;
        }
    }
    // An empty name would be a prefix of every name, so it is refused like a missing one.
    if (call.command == "list" && call.target.empty()) {
        return std::nullopt;
    }
    return call;
}

std::string Line(const StoredResult& row) {
    return std::to_string(row.id) + "\t" + std::string(LevelName(row.level)) + "\t" +
           std::to_string(row.score) + "\t" + DateOf(row.arrivedMs) + "\t" + row.name;
}

} // namespace

// Only the first argument counts, so "--quiet list" gives false. A command added here also needs a
// branch in RunModeration.
bool IsModeration(const std::vector<std::string>& args) {
    return !args.empty() &&
           (args[0] == "list" || args[0] == "remove" || args[0] == "backup" || args[0] == "copy");
}

namespace {

constexpr int kCopyBatch = 1000;

// Every result of `from` into the empty `to`, level by level, best first, with
// their ids; the kept counts follow from the rows.
int Copy(const std::vector<std::string>& args, std::ostream& log) {
    std::string from;
    std::string to;
    StoreOptions options;
    // Copy makes its store calls one after another, so a single connection to each side is enough.
    options.connections = 1;
    for (std::size_t i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--from") {
            from = args[i + 1];
        } else if (args[i] == "--to") {
            to = args[i + 1];
        } else if (args[i] == "--password-file") {
            options.passwordFile = args[i + 1];
        } else {
            // Clearing the source makes the check below fail, so an unknown option ends in the
            // usage text.
            from.clear();
            break;
        }
    }
    // The command word plus pairs gives an odd count, as in copy --from A --to B with 5; an even
    // count means an option lost its value.
    if (from.empty() || to.empty() || args.size() % 2 == 0) {
        log << kUsage;
        return 2;
    }
    // Checked for the source alone: a mistyped path would open as an empty store and the copy
    // would succeed with no rows. The target may be a new path.
    if (from.starts_with("sqlite:") && !std::filesystem::exists(from.substr(7))) {
        log << "hexhive-results: no store at " << from.substr(7) << "\n";
        return 1;
    }
    try {
        const std::unique_ptr<Store> source = OpenStore(from, options);
        const std::unique_ptr<Store> target = OpenStore(to, options);
        // All three levels are looked at before the first row is written, so a refusal here comes
        // before any import.
        for (int level = 1; level <= 3; ++level) {
            if (target->Count(level) != 0) {
                log << "hexhive-results: " << to
                    << " holds results already; copy into an empty store only\n";
                return 1;
            }
        }
        std::int64_t copied = 0;
        for (int level = 1; level <= 3; ++level) {
            // Each read continues from the last row of the batch before, starting at the largest
            // 64-bit value. If After fills its batches, 2500 rows arrive as 1000, 1000 and 500,
            // and a fourth, empty read ends the level.
            Cursor after{std::numeric_limits<std::int64_t>::max(), 0, 0};
            for (;;) {
                const std::vector<StoredResult> rows = source->After(level, after, kCopyBatch);
                if (rows.empty()) {
                    break;
                }
                target->Import(rows);
                copied += static_cast<std::int64_t>(rows.size());
                after = Cursor::Of(rows.back());
            }
            // Catches results that reached the source while its level was being copied. Nothing
            // here takes back rows already imported when this fails.
            if (target->Count(level) != source->Count(level)) {
                log << "hexhive-results: level " << level
                    << " differs after the copy; was the server stopped?\n";
                return 1;
            }
        }
        log << "hexhive-results: copied " << copied
            << " results with their ids; the table of removals stays behind\n";
        return 0;
    } catch (const StoreError& e) {
        log << "hexhive-results: " << e.what() << "\n";
        return 1;
    }
}

} // namespace

namespace {

int List(Store& store, const Call& call, std::ostream& out, std::ostream& log) {
    const auto found = store.Named(call.target, kListRows);
    for (const StoredResult& row : found) {
        out << Line(row) << "\n";
    }
    if (found.empty()) {
        log << "hexhive-results: no name starts with " << call.target << "\n";
        return 1;
    }
    return 0;
}

int AllowAgain(Store& store, std::int64_t id, std::ostream& log) {
    if (!store.AllowAgain(id)) {
        log << "hexhive-results: no removed result " << id << " is refused\n";
        return 1;
    }
    log << "hexhive-results: removed result " << id << " may be published again\n";
    return 0;
}

// The store hands back the row it removed, so the log line can still show it; an empty answer
// means there was no such id.
int Remove(Store& store, const Call& call, std::int64_t id, std::int64_t nowMs, std::ostream& log) {
    const auto removed = store.Remove(id, nowMs, call.reason);
    if (!removed) {
        log << "hexhive-results: no result " << id << "\n";
        return 1;
    }
    log << "hexhive-results: removed " << Line(*removed) << " (" << call.reason << ")\n";
    return 0;
}

} // namespace

int RunModeration(const std::vector<std::string>& args, std::ostream& out, std::ostream& log,
                  const std::function<std::int64_t()>& nowMs) {
    if (args.at(0) == "copy") {
        return Copy(args, log);
    }
    const std::optional<Call> call = Parse(args);
    const bool removing = call && call->command == "remove";
    // Valid ids start at 1, so 0 can stand for text that is no number or is out of range. For the
    // other commands it stays 0 and is not used.
    const std::int64_t id =
        removing ? ReadDecimal(call->target, 1, 999'999'999'999).value_or(0) : 0;
    if (!call || (removing && id == 0)) {
        log << kUsage;
        return 2;
    }
    constexpr std::string_view kSqlite = "sqlite:";
    // Handled before the store is opened, because BackUp works on the path itself and not through
    // a Store.
    if (call->command == "backup") {
        if (!call->database.starts_with(kSqlite)) {
            log << "hexhive-results: backup copies a SQLite store; back up PostgreSQL with "
                   "pg_dump (see its manual)\n";
            return 2;
        }
        try {
            BackUp(call->database.substr(kSqlite.size()), call->target);
        } catch (const StoreError& e) {
            log << "hexhive-results: " << e.what() << "\n";
            return 1;
        }
        log << "hexhive-results: backed up " << call->database.substr(kSqlite.size()) << " to "
            << call->target << "\n";
        return 0;
    }
    // A mistyped path would otherwise be a new, empty store.
    if (call->database.starts_with(kSqlite) &&
        !std::filesystem::exists(call->database.substr(kSqlite.size()))) {
        log << "hexhive-results: no store at " << call->database.substr(kSqlite.size())
            << "; name the server's with --database\n";
        return 1;
    }
    try {
        const std::unique_ptr<Store> store = OpenStore(call->database);
        // Allowing again takes precedence: a --reason given with it is ignored, and the clock is
        // read only for a real removal.
        if (removing && call->allowAgain) {
            return AllowAgain(*store, id, log);
        }
        return removing ? Remove(*store, *call, id, nowMs(), log) : List(*store, *call, out, log);
    } catch (const StoreError& e) {
        log << "hexhive-results: " << e.what() << "\n";
        return 1;
    }
}

} // namespace hexhive::results
