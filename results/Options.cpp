/*
 * Turns the command line, and the settings file it may name, into a CommandLine. ParseCommandLine
 * goes over the arguments twice: first for help, version and the settings file, then for the
 * options themselves. The file's settings are put ahead of the given arguments in one list, and
 * since a later value replaces an earlier one, the command line wins. ReadInt and ReadListen check
 * single values, and a failure ends the parse with a text in problem.
 */
#include "results/Options.h"

#include "results/ConfigFile.h"

#include <charconv>

namespace hexhive::results {

namespace {

constexpr const char* kUsage =
    "usage: hexhive-results [--listen HOST:PORT] [--database sqlite:PATH | postgresql://...]\n"
    "                       [--password-file FILE] [--connections N] [--threads N]\n"
    "                       [--max-connections N] [--max-per-address N] [--request-timeout S]\n"
    "                       [--page-seconds S] [--publish-limit N] [--read-limit N]\n"
    "                       [--trusted-proxy ADDRESS]\n"
    "                       [--drain-seconds S] [--quiet] [--config FILE]\n"
    "       hexhive-results --help | --version\n"
    "  --config           settings file of name = value lines, the names those below\n"
    "                     without dashes; the command line overrides it; read again\n"
    "                     on SIGHUP\n"
    "  --listen           address to serve on (default 127.0.0.1:8080)\n"
    "  --database         where results are kept (default sqlite:results.sqlite); no password\n"
    "                     here: it would show in ps\n"
    "  --password-file    PostgreSQL password, first line of FILE (else PGPASSWORD, PGPASSFILE)\n"
    "  --connections      database connections and workers of this process (default 4)\n"
    "  --threads          event-loop threads that read and write sockets (default 2)\n"
    "  --max-connections  open connections at most (default 10000)\n"
    "  --max-per-address  open connections from one address at most (default 64)\n"
    "  --request-timeout  seconds for a whole request, headers and body (default 10)\n"
    "  --page-seconds     seconds a public page is kept here and by proxies (default 5)\n"
    "  --publish-limit    publishes allowed per client address a minute (default 30)\n"
    "  --read-limit       pages rendered from the store per client address a minute;\n"
    "                     kept pages are not counted (default 1200, 0 for none)\n"
    "  --trusted-proxy    the reverse proxy whose X-Forwarded-For names the client\n"
    "  --drain-seconds    on SIGTERM, seconds the requests under way may take to finish\n"
    "                     (default 10)\n"
    "  --quiet            no line per request on standard error\n"
    "The maker's commands on the same store:\n"
    "       hexhive-results list --name NAME [--database ...]\n"
    "       hexhive-results remove ID [--reason TEXT] [--allow-again] [--database ...]\n"
    "       hexhive-results backup FILE [--database sqlite:PATH]\n"
    "       hexhive-results copy --from DATABASE --to DATABASE [--password-file FILE]\n";

// Options without a value.
const std::vector<std::string_view> kSwitches{"quiet"};

// Accepts the text only if all of it is a decimal number from low to high. Empty text, "10s", "+5"
// and a number too large for int fail, and out then keeps its old value.
bool ReadInt(const std::string& text, int low, int high, int& out) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

bool ReadListen(const std::string& text, ServerOptions& server) {
    // The last colon separates the port, because an IPv6 host has colons of its own: "[::1]:8080"
    // splits into "[::1]" and "8080". An empty host, as in ":8080", is refused.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    std::string host = text.substr(0, colon);
    // The brackets only mark where an IPv6 address ends, so the host is stored without them:
    // "[::1]" becomes "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    // The host is already set when the port turns out bad; that does no harm because
    // ParseCommandLine then drops the whole result.
    server.host = host;
    return ReadInt(text.substr(colon + 1), 0, 65535, server.port);
}

} // namespace

const char* Usage() {
    return kUsage;
}

std::string Version() {
    return std::string("hexhive-results ") + HEXHIVE_VERSION + "\n";
}

// On success problem is left alone, unless ReadSettingsFile writes to it. On failure no
// half-filled CommandLine gets out, so a caller can keep the settings it had.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& given,
                                            std::string& problem) {
    CommandLine line;
    std::vector<std::string> args;
    for (std::size_t i = 0; i < given.size(); ++i) {
        // Help and version return at once, before the settings file is read, so they work even
        // when that file is missing or wrong. The options seen so far are not applied.
        if (given[i] == "--help" || given[i] == "-h") {
            line.help = true;
            return line;
        }
        if (given[i] == "--version") {
            line.version = true;
            return line;
        }
        // With several --config the last one counts. One without a value is passed over here and
        // reported by the second pass.
        if (given[i] == "--config" && i + 1 < given.size()) {
            line.settingsFile = given[i + 1];
        }
    }
    if (!line.settingsFile.empty()) {
        auto settings = ReadSettingsFile(line.settingsFile, kSwitches, problem);
        if (!settings) {
            problem += "\n";
            return std::nullopt;
        }
        args = std::move(*settings);
    }
    // The order matters: with connections = 8 in the file and --connections 2 given, the loop sets
    // 8 first and then 2.
    args.insert(args.end(), given.begin(), given.end());
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // The one switch must be handled before a value is looked for, or it would swallow the
        // next option. A new switch also has to go into kSwitches, which is passed to the settings
        // reader.
        if (option == "--quiet") {
            line.server.logRequests = false;
            continue;
        }
        // Nothing follows, so the option cannot be complete. A misspelt last option also ends
        // here, before its name is compared, hence the wording for both cases.
        if (i + 1 >= args.size()) {
            problem = "unknown option or missing value: " + option + "\n" + kUsage;
            return std::nullopt;
        }
        const std::string& value = args[++i];
        bool ok = true;
        if (option == "--listen") {
            ok = ReadListen(value, line.server);
        } else if (option == "--database") {
            line.database = value;
        } else if (option == "--password-file") {
            line.store.passwordFile = value;
        } else if (option == "--connections") {
            ok = ReadInt(value, 1, 64, line.store.connections);
            // One option sets both numbers, so there are as many workers as database connections.
            line.server.workers = line.store.connections;
        } else if (option == "--threads") {
            ok = ReadInt(value, 1, 64, line.server.threads);
        } else if (option == "--max-connections") {
            ok = ReadInt(value, 1, 1'000'000, line.server.maxConnections);
        } else if (option == "--max-per-address") {
            ok = ReadInt(value, 1, 1'000'000, line.server.maxPerAddress);
        } else if (option == "--request-timeout") {
            int seconds = 0;
            ok = ReadInt(value, 1, 3600, seconds);
            // The upper bound of 3600 seconds gives 3,600,000 milliseconds, which fits an int. A
            // refused value leaves 0 here, but the check after the chain then ends the parse.
            line.server.requestTimeoutMs = seconds * 1000;
        } else if (option == "--page-seconds") {
            ok = ReadInt(value, 0, 3600, line.server.handlers.pageSeconds);
        } else if (option == "--publish-limit") {
            ok = ReadInt(value, 1, 100'000'000, line.server.handlers.publishesPerMinute);
        } else if (option == "--read-limit") {
            ok = ReadInt(value, 0, 100'000'000, line.server.handlers.readsPerMinute);
        } else if (option == "--trusted-proxy") {
            line.server.handlers.trustedProxy = value;
        } else if (option == "--drain-seconds") {
            int seconds = 0;
            // Zero is allowed here, unlike for the request timeout, and gives a drain time of 0
            // milliseconds.
            ok = ReadInt(value, 0, 3600, seconds);
            // Kept in milliseconds like the request timeout, so 10 seconds becomes 10000.
            line.server.drainMs = seconds * 1000;
        } else if (option == "--config") {
            // read above
        } else {
            problem = "unknown option: " + option + "\n" + kUsage;
            return std::nullopt;
        }
        // The one place that reports a bad value: a new option with a checked value only has to
        // set ok.
        if (!ok) {
            problem = "bad value for " + option + ": " + value + "\n" + kUsage;
            return std::nullopt;
        }
    }
    return line;
}

} // namespace hexhive::results
