#include "scores/ScoreCommands.h"

#include "channel/CommandChannel.h"

namespace hexhive {
namespace {

// Loads the store's file into a fresh table; a failed load leaves it empty.
LoadResult Load(const ScoreStore& store, TScoresTable& table) {
    const LoadResult result = table.LoadFromFile(store.file);
    if (result.status == LoadStatus::ChecksumMismatch && store.checksumReport) {
        *store.checksumReport << "CRC error! " << result.storedChecksum
                              << " != " << result.computedChecksum << "\n";
    }
    return result;
}

// A result matches a level letter when its name's second character is that letter.
bool Matches(const std::string& name, std::string_view levelLetter) {
    return levelLetter.size() == 1 && name.size() >= 2 && name[1] == levelLetter[0];
}

// The name without its four-character level tag.
std::string ShownName(const std::string& name) {
    return name.size() < 5 ? "" : name.substr(4);
}

void Report(const ScoreStore& store, const std::string& line) {
    if (store.problems) {
        *store.problems << line << "\n";
    }
}

} // namespace

void CommandScore(const ScoreStore& store, std::string_view argument) {
    TScoresTable table(store.key);
    const LoadResult loaded = Load(store, table);
    std::error_code ec;
    if (!loaded.ok() && std::filesystem::exists(store.file, ec)) {
        // Writing over a file we could not read would lose its results for good.
        std::string error;
        const std::filesystem::path aside = MoveAside(store.file, error);
        if (aside.empty()) {
            Report(store, "score file " + store.file.string() + " could not be read (" +
                              std::string(DescribeLoadStatus(loaded.status)) + ") and " + error +
                              "; the new result is not stored");
            return;
        }
        Report(store, "score file " + store.file.string() + " could not be read (" +
                          std::string(DescribeLoadStatus(loaded.status)) + "); moved it to " +
                          aside.string());
    }
    table.AddResult(argument);
    std::string error;
    if (!table.SaveToFile(store.file, error)) {
        Report(store, "score file not saved: " + error);
    }
}

void CommandGetScore(const ScoreStore& store, std::string_view levelLetter,
                     const SetVariableFn& setVariable) {
    TScoresTable table(store.key);
    Load(store, table);
    int row = 0;
    table.WalkBestFirst([&](std::int32_t score, const std::string& date, const std::string& name) {
        if (!Matches(name, levelLetter)) {
            return true;
        }
        if (++row > channel::kTableRows) {
            return false;
        }
        setVariable(channel::TableFieldPath(channel::kRowDate, row), date);
        setVariable(channel::TableFieldPath(channel::kRowName, row), ShownName(name));
        setVariable(channel::TableFieldPath(channel::kRowScore, row), std::to_string(score));
        return true;
    });
}

void CommandNames(const ScoreStore& store, std::string_view levelLetter,
                  const SetVariableFn& setVariable) {
    TScoresTable table(store.key);
    Load(store, table);
    table.WalkBestFirst([&](std::int32_t, const std::string&, const std::string& name) {
        if (!Matches(name, levelLetter)) {
            return true;
        }
        setVariable(channel::NameFieldPath(), ShownName(name));
        return false;
    });
}

bool RunScoreCommand(const ScoreStore& store, std::string_view name, std::string_view argument,
                     const SetVariableFn& setVariable) {
    if (name == channel::kScore) {
        CommandScore(store, argument);
    } else if (name == channel::kGetScore) {
        CommandGetScore(store, argument, setVariable);
    } else if (name == channel::kNames) {
        CommandNames(store, argument, setVariable);
    } else {
        return false;
    }
    return true;
}

} // namespace hexhive
