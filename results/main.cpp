// hexhive-results: records the results that the game's Publish sends and shows
// the best of each level.

#include "results/ErrorLog.h"
#include "results/Moderation.h"
#include "results/Options.h"
#include "results/Server.h"
#include "results/Store.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

namespace {

using namespace hexhive::results;

// Each open connection is a descriptor; the soft limit is often far below the
// hard one. Gives the connection cap that the limit allows.
int RaiseDescriptorLimit(int wanted) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return wanted;
    }
    const rlim_t need = static_cast<rlim_t>(wanted) + 256;
    if (limit.rlim_cur < need) {
        limit.rlim_cur =
            limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= need ? need : limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    const rlim_t allowed = limit.rlim_cur > 256 ? limit.rlim_cur - 256 : limit.rlim_cur / 2;
    return allowed < need - 256 ? static_cast<int>(allowed) : wanted;
}

// Settings that only a restart changes, named when a reload finds them changed.
void SayWhatNeedsRestart(const CommandLine& now, const CommandLine& read) {
    const auto& a = now.server;
    const auto& b = read.server;
    if (a.host != b.host || a.port != b.port || now.database != read.database ||
        now.store.passwordFile != read.store.passwordFile ||
        now.store.connections != read.store.connections || a.threads != b.threads ||
        a.handlers.pageSeconds != b.handlers.pageSeconds) {
        LogLine(Severity::Warning, "listen, database, password-file, connections, threads and "
                                   "page-seconds change only with a restart; kept as they were");
    }
}

// Waits for the signals: SIGHUP reads the settings again, SIGTERM and SIGINT
// drain the server. Returns once a drain began or `done` is set.
void AnswerSignals(const sigset_t& signals, const std::vector<std::string>& args,
                   CommandLine& current, ResultsServer& server, const std::atomic<bool>& done) {
    for (;;) {
        int signal = 0;
        sigwait(&signals, &signal);
        if (done) {
            return;
        }
        if (signal != SIGHUP) {
            LogLine(Severity::Notice, "stopping: answering the requests under way first");
            server.Drain();
            return;
        }
        std::string problem;
        auto read = ParseCommandLine(args, problem);
        if (!read) {
            LogLine(Severity::Error, "settings not reloaded, the old ones stay: " +
                                         problem.substr(0, problem.find('\n')));
            continue;
        }
        SayWhatNeedsRestart(current, *read);
        read->server.maxConnections =
            std::min(read->server.maxConnections, current.server.maxConnections);
        server.Reload(read->server);
        current.server.logRequests = read->server.logRequests;
        LogLine(Severity::Notice, current.settingsFile.empty()
                                      ? "reload: no settings file (--config); nothing changed"
                                      : "settings reloaded from " + current.settingsFile);
    }
}

} // namespace

int main(int argc, char** argv) {
    using namespace hexhive::results;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (IsModeration(args)) {
        return RunModeration(args, std::cout, std::cerr, SystemNowMs);
    }
    std::string problem;
    const auto line = ParseCommandLine(args, problem);
    if (!line) {
        std::fputs(("hexhive-results: " + problem).c_str(), stderr);
        return 2;
    }
    if (line->help || line->version) {
        std::fputs(line->help ? Usage() : Version().c_str(), stdout);
        return 0;
    }
    if (line->database.find(':') != std::string::npos &&
        line->database.find('@') != std::string::npos &&
        line->database.find(':', line->database.find("//") + 2) < line->database.find('@')) {
        std::fputs("hexhive-results: warning: the database address holds a password, which ps "
                   "shows to every user; use --password-file, PGPASSWORD or PGPASSFILE\n",
                   stderr);
    }
    // A signal only wakes a waiting thread, which stops the server outside the
    // handler. Blocked before any thread starts, so that every thread inherits it.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // A file-size limit (systemd's LimitFSIZE=, say) then fails the write, which
    // /healthz reports, instead of killing the server.
    std::signal(SIGXFSZ, SIG_IGN);
    CommandLine options = *line;
    const int cap = RaiseDescriptorLimit(options.server.maxConnections);
    if (cap < options.server.maxConnections) {
        std::fprintf(stderr,
                     "hexhive-results: at most %d connections: the descriptor limit allows no "
                     "more\n",
                     cap);
        options.server.maxConnections = cap;
    }
    std::unique_ptr<Store> store;
    try {
        store = OpenStore(line->database, line->store);
    } catch (const StoreError& e) {
        LogLine(Severity::Error, e.what());
        return 1;
    }
    ResultsServer server(*store, options.server);
    if (!server.Bind()) {
        std::fprintf(stderr, "hexhive-results: cannot listen on %s:%d\n", line->server.host.c_str(),
                     line->server.port);
        return 1;
    }
    std::atomic<bool> done{false};
    std::thread answering([&] { AnswerSignals(signals, args, options, server, done); });
    LogLine(Severity::Notice,
            "serving http://" + line->server.host + ":" + std::to_string(server.Port()) +
                "/ from " +
                (line->database.starts_with("sqlite:") ? line->database : "PostgreSQL"));
    server.Run();
    done = true;
    pthread_kill(answering.native_handle(), SIGTERM); // ends the wait if Run ended otherwise
    answering.join();
    return 0;
}
