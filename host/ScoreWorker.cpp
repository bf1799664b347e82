#include "host/ScoreWorker.h"

#include "channel/CommandChannel.h"
#include "scores/KeptResults.h"

#include <map>
#include <optional>

namespace hexhive {

namespace {

// Where the result "date\ttagged name\tscore" just stored stands in its
// level's list: the last row that shows it, as the newest of equal results
// comes last. Nothing when it is not among the rows shown.
std::optional<int> PlaceOf(const ScoreStore& store, const std::string& argument) {
    const auto firstTab = argument.find('\t');
    const auto secondTab = argument.find('\t', firstTab + 1);
    if (secondTab == std::string::npos) {
        return std::nullopt;
    }
    const std::string date = argument.substr(0, firstTab);
    const std::string tagged = argument.substr(firstTab + 1, secondTab - firstTab - 1);
    const std::string score = argument.substr(secondTab + 1);
    if (tagged.size() < 4 || tagged[0] != '(') {
        return std::nullopt;
    }
    std::map<std::string, std::string> rows;
    (void)CommandGetScore(
        store, tagged.substr(1, 1),
        [&rows](const std::string& path, const std::string& value) { rows[path] = value; });
    std::optional<int> place;
    for (int row = 1; row <= channel::kTableRows; ++row) {
        if (rows[channel::TableFieldPath(channel::kRowDate, row)] == date &&
            rows[channel::TableFieldPath(channel::kRowName, row)] == tagged.substr(4) &&
            rows[channel::TableFieldPath(channel::kRowScore, row)] == score) {
            place = row;
        }
    }
    return place;
}

} // namespace

ScoreWorker::ScoreWorker(ScoreStore store, SetVariableFn setVariable, Answered answered)
    : store_(std::move(store)), setVariable_(std::move(setVariable)),
      answered_(std::move(answered)), runner_(std::make_unique<QObject>()) {
    thread_.setObjectName("score store");
    runner_->moveToThread(&thread_);
}

ScoreWorker::~ScoreWorker() {
    if (!thread_.isRunning()) {
        return; // no score command was ever sent
    }
    closing_ = true;
    // Queued behind every command sent, so that each result sent is stored first.
    QMetaObject::invokeMethod(
        runner_.get(), [this] { thread_.quit(); }, Qt::QueuedConnection);
    thread_.wait();
}

ScoreStore ScoreWorker::StoppableStore(unsigned serial) const {
    ScoreStore store = store_;
    const WaitClock real = store.lockWait.clock;
    store.lockWait.clock.now = [this, serial, real] {
        // Far past any deadline, without overflowing one taken before the stop.
        constexpr auto kPastAnyWait = std::chrono::hours(24 * 365);
        return stoppedUpTo_ >= serial ? real.now() + kPastAnyWait : real.now();
    };
    return store;
}

bool ScoreWorker::Run(const std::string& name, const std::string& argument) {
    if (name == channel::kStopSave) {
        stoppedUpTo_ = serial_;
        return true;
    }
    if (name != channel::kScore && name != channel::kGetScore && name != channel::kNames) {
        return false;
    }
    // Started at the first command: most runs reach none before the window is up.
    if (!thread_.isRunning()) {
        thread_.start();
        // Results an earlier run could not store as it closed go in first.
        QMetaObject::invokeMethod(
            runner_.get(), [this] { StoreKeptResults(store_); }, Qt::QueuedConnection);
    }
    ++pending_;
    const unsigned serial = ++serial_;
    if (name == channel::kGetScore) {
        lastGetScore_ = serial;
    } else if (name == channel::kNames) {
        lastNames_ = serial;
    } else {
        waitingSaves_[serial] = argument;
    }
    QMetaObject::invokeMethod(
        runner_.get(),
        [this, name, argument, serial] {
            Writes writes;
            const bool score = name == channel::kScore;
            if (score && stoppedUpTo_ >= serial) {
                writes.emplace_back(channel::SaveResultPath(), channel::kSaveStopped);
            } else if (score || !closing_) {
                const std::optional<CommandOutcome> outcome =
                    RunScoreCommand(score ? StoppableStore(serial) : store_, name, argument,
                                    [&writes](const std::string& path, const std::string& value) {
                                        writes.emplace_back(path, value);
                                    });
                if (score && outcome) {
                    const bool stopped = !outcome->saved && stoppedUpTo_ >= serial;
                    const std::optional<int> place =
                        outcome->whyNotSaved.empty() ? PlaceOf(store_, argument) : std::nullopt;
                    if (place) {
                        writes.emplace_back(channel::SavePlacePath(), std::to_string(*place));
                    }
                    writes.emplace_back(channel::SaveResultPath(),
                                        stopped ? std::string(channel::kSaveStopped)
                                                : outcome->whyNotSaved);
                }
            }
            QMetaObject::invokeMethod(
                this,
                [this, name, serial, writes = std::move(writes)]() mutable {
                    Deliver(name, serial, std::move(writes));
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return true;
}

void ScoreWorker::Deliver(const std::string& name, unsigned serial, Writes writes) {
    const bool overtaken = (name == channel::kGetScore && serial != lastGetScore_) ||
                           (name == channel::kNames && serial != lastNames_);
    std::optional<ScoreAnswer> answer;
    if (name == channel::kScore && !writes.empty()) {
        std::string& why = writes.back().second;
        answer = why.empty()                    ? ScoreAnswer::Stored
                 : why == channel::kSaveStopped ? ScoreAnswer::Stopped
                                                : ScoreAnswer::Failed;
        // The game is closing: a result that could not be stored is kept for the
        // next start, which the window need not hear of as it goes.
        if (*answer == ScoreAnswer::Failed && keepUnsaved_ &&
            !KeepForLater(store_, waitingSaves_[serial]).empty()) {
            answer = ScoreAnswer::Kept;
        }
    }
    waitingSaves_.erase(serial);
    if (!overtaken) {
        for (const auto& [path, value] : writes) {
            setVariable_(path, value);
        }
    }
    --pending_;
    if (answer && answered_) {
        answered_(*answer);
    }
}

} // namespace hexhive
