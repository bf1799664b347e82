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
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hexhive {

// What became of a "score", as the window's thread learns it.
enum class ScoreAnswer {
    Stored,
    Stopped, // "stopsave" came first
    Kept,    // not stored, but kept beside the table for the next start
    Failed,
};

class ScoreWorker final : public QObject {
    Q_OBJECT
  public:
    using Answered = std::function<void(ScoreAnswer)>;
    ScoreWorker(ScoreStore store, SetVariableFn setVariable, Answered answered = {});
    // Results sent but not yet stored are still stored; listings no one will see are not made.
    ~ScoreWorker() override;
    ScoreWorker(const ScoreWorker&) = delete;
    ScoreWorker& operator=(const ScoreWorker&) = delete;

    // Queues a score command, or stops the saves sent so far ("stopsave"); false
    // when the name is none of them.
    bool Run(const std::string& name, const std::string& argument);
    // Commands sent whose writes have not reached the scene yet.
    [[nodiscard]] int Pending() const { return pending_; }
    // "score" commands sent and not answered yet.
    [[nodiscard]] int SavesWaiting() const { return static_cast<int>(waitingSaves_.size()); }
    // From now on a save that fails is kept for the next start (the game is closing).
    void KeepUnsaved(bool keep) { keepUnsaved_ = keep; }

  private:
    using Writes = std::vector<std::pair<std::string, std::string>>;
    void Deliver(const std::string& name, unsigned serial, Writes writes);
    // A wait for the lock that ends at once once the save is stopped.
    [[nodiscard]] ScoreStore StoppableStore(unsigned serial) const;

    const ScoreStore store_;
    SetVariableFn setVariable_;
    Answered answered_;
    QThread thread_;
    std::unique_ptr<QObject> runner_; // lives on thread_: what is queued to it runs there
    std::atomic<bool> closing_{false};
    // Saves numbered up to this one are stopped.
    std::atomic<unsigned> stoppedUpTo_{0};
    int pending_ = 0;
    bool keepUnsaved_ = false;
    // The arguments of the saves not answered yet, by number.
    std::map<unsigned, std::string> waitingSaves_;
    // The last "getscore" and "names" sent: an older listing's answer, overtaken
    // by a newer one, is dropped, so that rows of a level no longer asked for are
    // never written into a window opened afresh.
    unsigned serial_ = 0;
    unsigned lastGetScore_ = 0;
    unsigned lastNames_ = 0;
};

} // namespace hexhive
