#include "host/ScoreWorker.h"

#include "channel/CommandChannel.h"

namespace hexhive {

ScoreWorker::ScoreWorker(ScoreStore store, SetVariableFn setVariable)
    : store_(std::move(store)), setVariable_(std::move(setVariable)),
      runner_(std::make_unique<QObject>()) {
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

bool ScoreWorker::Run(const std::string& name, const std::string& argument) {
    if (name != channel::kScore && name != channel::kGetScore && name != channel::kNames) {
        return false;
    }
    // Started at the first command: most runs reach none before the window is up.
    if (!thread_.isRunning()) {
        thread_.start();
    }
    ++pending_;
    const unsigned serial = ++serial_;
    if (name == channel::kGetScore) {
        lastGetScore_ = serial;
    } else if (name == channel::kNames) {
        lastNames_ = serial;
    }
    QMetaObject::invokeMethod(
        runner_.get(),
        [this, name, argument, serial] {
            Writes writes;
            const bool score = name == channel::kScore;
            if (score || !closing_) {
                const std::optional<CommandOutcome> outcome =
                    RunScoreCommand(store_, name, argument,
                                    [&writes](const std::string& path, const std::string& value) {
                                        writes.emplace_back(path, value);
                                    });
                if (score && outcome) {
                    writes.emplace_back(channel::SaveResultPath(), outcome->whyNotSaved);
                }
            }
            QMetaObject::invokeMethod(
                this,
                [this, name, serial, writes = std::move(writes)] { Deliver(name, serial, writes); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return true;
}

void ScoreWorker::Deliver(const std::string& name, unsigned serial, const Writes& writes) {
    const bool overtaken = (name == channel::kGetScore && serial != lastGetScore_) ||
                           (name == channel::kNames && serial != lastNames_);
    if (!overtaken) {
        for (const auto& [path, value] : writes) {
            setVariable_(path, value);
        }
    }
    --pending_;
}

} // namespace hexhive
