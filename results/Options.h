#pragma once
// The command line of hexhive-results.

#include "results/Server.h"

#include <optional>
#include <string>
#include <vector>

namespace hexhive::results {

struct CommandLine {
    ServerOptions server;
    StoreOptions store;
    std::string database = "sqlite:results.sqlite";
    std::string settingsFile; // --config: read first, the command line overrides it
    bool help = false;        // --help: print Usage() and stop
    bool version = false;     // --version: print Version() and stop
};

[[nodiscard]] const char* Usage();
// "hexhive-results 1.0.0" and a newline.
[[nodiscard]] std::string Version();

// The options, with those of the settings file named by --config under those of
// the command line; or nothing after writing what was wrong to `problem`.
[[nodiscard]] std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                                          std::string& problem);

} // namespace hexhive::results
