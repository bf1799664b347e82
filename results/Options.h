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
    bool help = false; // --help: print Usage() and do nothing else
};

[[nodiscard]] const char* Usage();

// The options, or nothing after writing what was wrong to `problem`.
[[nodiscard]] std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                                          std::string& problem);

} // namespace hexhive::results
