// hexhive-results: records the results that the game's Publish sends and shows
// the best of each level.

#include "results/Moderation.h"
#include "results/Options.h"
#include "results/Server.h"
#include "results/Store.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

int main(int argc, char** argv) {
    using namespace hexhive::results;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (IsModeration(args)) {
        return RunModeration(args, std::cout, std::cerr, SystemNowMs);
    }
    std::string problem;
    const auto line = ParseCommandLine(args, problem);
    if (!line) {
        const bool help = problem.starts_with("usage");
        std::fputs(problem.c_str(), help ? stdout : stderr);
        return help ? 0 : 2;
    }
    std::unique_ptr<Store> store;
    try {
        store = OpenStore(line->database);
    } catch (const StoreError& e) {
        std::fprintf(stderr, "hexhive-results: %s\n", e.what());
        return 1;
    }
    ResultsServer server(*store, line->server);
    if (!server.Bind()) {
        std::fprintf(stderr, "hexhive-results: cannot listen on %s:%d\n", line->server.host.c_str(),
                     line->server.port);
        return 1;
    }
    // A signal only wakes a waiting thread, which stops the server outside the handler.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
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
