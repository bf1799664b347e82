// hexhive-results: records the results that the game's Publish sends and shows
// the best of each level.

#include "results/Moderation.h"
#include "results/Options.h"
#include "results/Server.h"
#include "results/Store.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

namespace {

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
        std::fputs(problem.c_str(), stderr);
        return 2;
    }
    if (line->help) {
        std::fputs(Usage(), stdout);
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
        std::fprintf(stderr, "hexhive-results: %s\n", e.what());
        return 1;
    }
    ResultsServer server(*store, options.server);
    if (!server.Bind()) {
        std::fprintf(stderr, "hexhive-results: cannot listen on %s:%d\n", line->server.host.c_str(),
                     line->server.port);
        return 1;
    }
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&signals, &signal);
        server.Stop();
    });
    std::fprintf(stderr, "hexhive-results: serving http://%s:%d/ from %s\n",
                 line->server.host.c_str(), server.Port(),
                 line->database.starts_with("sqlite:") ? line->database.c_str() : "PostgreSQL");
    server.Run();
    if (stopper.joinable()) {
        pthread_kill(stopper.native_handle(), SIGTERM); // ends the wait if Run ended otherwise
        stopper.join();
    }
    return 0;
}
