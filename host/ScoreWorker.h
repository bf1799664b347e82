#pragma once
// The score commands run on a thread of their own, one after another in the
// order sent, so that waiting for another game's lock or reading a large table
// never holds up the window. Their writes into the scene come back on the
// window's thread, and every "score" is answered once more: with why nothing
// was stored, or with the empty text once the result is stored.

#include "scores/ScoreCommands.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hexhive {

class ScoreWorker final : public QObject {
    Q_OBJECT
  public:
    ScoreWorker(ScoreStore store, SetVariableFn setVariable);
    // Results sent but not yet stored are still stored; listings no one will see are not made.
    ~ScoreWorker() override;
    ScoreWorker(const ScoreWorker&) = delete;
    ScoreWorker& operator=(const ScoreWorker&) = delete;

    // Queues a score command; false when the name is none of them.
    bool Run(const std::string& name, const std::string& argument);
    // Commands sent whose writes have not reached the scene yet.
    [[nodiscard]] int Pending() const { return pending_; }

  private:
    using Writes = std::vector<std::pair<std::string, std::string>>;
    void Deliver(const std::string& name, unsigned serial, const Writes& writes);

    const ScoreStore store_;
    SetVariableFn setVariable_;
    QThread thread_;
    std::unique_ptr<QObject> runner_; // lives on thread_: what is queued to it runs there
    std::atomic<bool> closing_{false};
    int pending_ = 0;
    // The last "getscore" and "names" sent: an older listing's answer, overtaken
    // by a newer one, is dropped, so that rows of a level no longer asked for are
    // never written into a window opened afresh.
    unsigned serial_ = 0;
    unsigned lastGetScore_ = 0;
    unsigned lastNames_ = 0;
};

} // namespace hexhive
