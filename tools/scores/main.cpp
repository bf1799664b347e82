// hexhive-scores: looks into a score file, or runs one of the game's score
// commands on it, printing each write into the scene as PATH=VALUE.

#include "channel/CommandChannel.h"
#include "scores/ScoreCommands.h"
#include "scores/ScoresTable.h"

#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace hexhive;

constexpr int kDone = 0;
constexpr int kFailed = 1; // the file gave no table, or "score" could not save
constexpr int kWrongCall = 2;

// Returns the exit code for a wrong call, so main can return it directly.
int Usage(const std::string& problem) {
    std::cerr << "hexhive-scores: " << problem << "\n"
              << "usage: hexhive-scores [--key KEY] FILE dump\n"
              << "       hexhive-scores [--key KEY] FILE score|getscore|names [ARG]\n"
              << "KEY is the eight-character file key; the built-in one by default.\n";
    return kWrongCall;
}

// A command line that has passed ParseCall; `argument` stays empty when none was given.
struct Call {
    ScoreStore store;
    std::string command;
    std::string argument;
};

// Fills `problem` whenever it returns nothing. The arguments come by value because the key pair is
// cut off the front, which leaves the file and the command at the same places with or without a
// key.
std::optional<Call> ParseCall(std::vector<std::string> args, std::string& problem) {
    Call call;
    call.store.checksumReport = nullptr; // the cause goes to stderr instead
    // A lone "--key" does not match here and falls to the next check, which reports the missing
    // file and command.
    if (args.size() >= 2 && args[0] == "--key") {
        if (!KeyFromText(args[1], call.store.key)) {
            problem = "the key must be exactly eight bytes";
            return std::nullopt;
        }
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() < 2) {
        problem = "a file and a command are needed";
        return std::nullopt;
    }
    call.store.file = args[0];
    call.command = args[1];
    const bool isScoreCommand = call.command == channel::kScore ||
                                call.command == channel::kGetScore ||
                                call.command == channel::kNames;
    // "dump" takes nothing after it, the three score commands take at most one argument: "FILE
    // dump x" is refused, "FILE score x" is accepted.
    if (call.command == "dump" ? args.size() != 2 : !isScoreCommand || args.size() > 3) {
        problem = "unknown command or too many arguments: " + call.command;
        return std::nullopt;
    }
    if (args.size() == 3) {
        call.argument = args[2];
    }
    return call;
}

// One entry a line, with tabs between score, date and name, in the order the walk hands them over.
void Dump(const TScoresTable& table) {
    table.WalkBestFirst([](std::int32_t score, const std::string& date, const std::string& name) {
        std::cout << score << '\t' << date << '\t' << name << '\n';
        return true;
    });
}

} // namespace

int main(int argc, char** argv) {
    std::string problem;
    const std::optional<Call> call = ParseCall({argv + 1, argv + argc}, problem);
    if (!call) {
        return Usage(problem);
    }
    if (call->command == "dump") {
        TScoresTable table(call->store.key);
        const LoadResult loaded = table.LoadFromFile(call->store.file);
        // A failed load does not end the command: the cause goes to stderr, whatever the table
        // then holds is still printed to stdout, and the exit code tells the two cases apart.
        if (loaded.failed()) {
            std::cerr << "hexhive-scores: " << call->store.file.string() << ": "
                      << DescribeLoad(loaded) << "\n";
        }
        Dump(table);
        return loaded.failed() ? kFailed : kDone;
    }
    // The command itself says on stderr what went wrong.
    const std::optional<CommandOutcome> outcome =
        RunScoreCommand(call->store, call->command, call->argument,
                        [](const std::string& path, const std::string& value) {
                            std::cout << path << '=' << value << '\n';
                        });
    // Having no outcome at all counts as a failure too, and testing for it first keeps ok() from
    // being called on an empty optional.
    return outcome && outcome->ok() ? kDone : kFailed;
}
