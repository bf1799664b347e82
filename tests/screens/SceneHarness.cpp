/*
 * Runs the real scene with everything around it under the test's control. What the scene sends
 * goes through the command callback, which logs it, passes it to the score commands on a temporary
 * file and writes the answers back as scene variables. Time advances only in RunFrames, so a move
 * or a game's end needs frames to be run. The clicking helpers build on Click, and the random
 * player builds on them to play whole games.
 */
#include "SceneHarness.h"

#include <algorithm>
#include <atomic>
#include <variant>

namespace hexhive::test {

namespace {

std::filesystem::path FreshScoreFile() {
    // The counter keeps names apart when one process runs the same test again.
    static std::atomic<int> counter{0};
    // The test info is null outside a running test, so a harness can only be built by the test
    // framework.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                       std::to_string(counter++) + ".dat";
    // Parameterised tests have slashes in their names: one file, no folders.
    std::replace(name.begin(), name.end(), '/', '_');
    auto path = std::filesystem::temp_directory_path() / ("hexhive_scene_" + name);
    // Scores left by an earlier run would change the results; removing a file that does not exist
    // is no error.
    std::filesystem::remove(path);
    return path;
}

} // namespace

// The callbacks capture this and use the other members, which is why scene_ is declared last: it
// is built after them and destroyed before them.
SceneHarness::SceneHarness()
    : scoreFile_(FreshScoreFile()),
      scene_(SceneServices{
          .command =
              [this](std::string_view name, std::string_view argument) {
                  commands_.emplace_back(name, argument);
                  const auto outcome =
                      RunScoreCommand(store_, name, argument,
                                      [this](const std::string& path, const std::string& value) {
                                          (void)scene_.SetVariable(path, value);
                                      });
                  // Every "score" is answered, at once or when the test says.
                  if (outcome && name == channel::kScore) {
                      if (deferSaveAnswers_) {
                          saveAnswers_.push_back(outcome->whyNotSaved);
                      } else {
                          (void)scene_.SetVariable(channel::SaveResultPath(), outcome->whyNotSaved);
                      }
                  }
              },
          .openAddress = [this](std::string_view address) { addresses_.emplace_back(address); },
          .nowMs = [this] { return nowMs_; },
          .randomBelow =
              [this](int bound) {
                  // The distribution includes both ends, so bound - 1 gives 0 to bound - 1, and
                  // bound must be at least 1. The seed is fixed, but the standard leaves the
                  // distribution's algorithm to the library, so tests should not rely on an exact
                  // board.
                  return std::uniform_int_distribution<int>(0, bound - 1)(random_);
              },
          .today = [this] { return today_; },
          .playClearSound = [this] { ++clearSounds_; },
      }) {
    store_.file = scoreFile_;
    store_.checksumReport = nullptr;
    store_.problems = nullptr;
    // Start comes after the store is set up, as commands sent from here on run against it.
    scene_.Start();
}

// Gives the oldest held answer first. It is copied out before the erase, which would otherwise
// take the text away.
void SceneHarness::AnswerNextSave() {
    ASSERT_FALSE(saveAnswers_.empty());
    const std::string answer = saveAnswers_.front();
    saveAnswers_.erase(saveAnswers_.begin());
    (void)scene_.SetVariable(channel::SaveResultPath(), answer);
}

SceneHarness::~SceneHarness() {
    std::error_code ignored;
    // The overload with an error code does not throw on a file system error, which a destructor
    // must not do.
    std::filesystem::remove(scoreFile_, ignored);
}

void SceneHarness::Click(Point stage) {
    scene_.MouseMove(stage);
    scene_.MousePress(stage);
    scene_.MouseRelease(stage);
}

// A rectangle's centre is its corner plus half its size: left 10 and width 40 give 30. For a
// button not on the screen the test is marked failed but goes on, so a point still has to be
// returned.
Point SceneHarness::ButtonCentre(ButtonId id) const {
    for (const Button& button : scene_.ActiveButtons()) {
        if (button.id != id) {
            continue;
        }
        if (const auto* hexagon = std::get_if<FlatHexagon>(&button.area)) {
            return hexagon->centre;
        }
        const auto& rect = std::get<Rect>(button.area);
        return {rect.left + rect.width / 2, rect.top + rect.height / 2};
    }
    ADD_FAILURE() << "button " << static_cast<int>(id) << " is not on the screen";
    return {-100, -100};
}

void SceneHarness::ClickButton(ButtonId id) {
    Click(ButtonCentre(id));
}

Point SceneHarness::CellOnStage(int k) {
    return BoardToStage(CellPosition(k));
}

void SceneHarness::ClickCell(int k) {
    Click(CellOnStage(k));
}

void SceneHarness::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        // The clock moves before the step, so the scene sees the new time: 30 frames are 1200 ms.
        nowMs_ += 40;
        scene_.FrameStep();
    }
}

void SceneHarness::FinishMove() {
    // The limit of 1000 frames, 40 seconds on the fake clock, turns a move that hangs into a
    // failure instead of an endless loop.
    for (int guard = 0; guard < 1000; ++guard) {
        RunFrames(1);
        if (!scene_.Board().vars().Moving) {
            return;
        }
    }
    ADD_FAILURE() << "a move never ended";
}

std::vector<Command> SceneHarness::TakeCommands() {
    return std::exchange(commands_, {});
}

int SceneHarness::BallsOnBoard() const {
    int count = 0;
    for (const Cell& cell : scene_.Board().cells()) {
        count += cell.isBall ? 1 : 0;
    }
    return count;
}

int SceneHarness::FirstBallCell() const {
    for (int k = 0; k < NumCells; ++k) {
        if (scene_.Board().cell(k).isBall) {
            return k;
        }
    }
    return kNoCell;
}

int SceneHarness::FirstFreeCell() const {
    for (int k = 0; k < NumCells; ++k) {
        if (!scene_.Board().cell(k).isBall) {
            return k;
        }
    }
    return kNoCell;
}

bool SceneHarness::PlayRandomMove() {
    std::vector<int> balls;
    std::vector<int> free;
    for (int k = 0; k < NumCells; ++k) {
        (scene_.Board().cell(k).isBall ? balls : free).push_back(k);
    }
    if (balls.empty() || free.empty()) {
        return false;
    }
    // The player draws from a generator of its own, so its choices do not shift the random numbers
    // the scene gets.
    std::shuffle(balls.begin(), balls.end(), player_);
    std::shuffle(free.begin(), free.end(), player_);
    for (const int ball : balls) {
        ClickCell(ball);
        for (const int target : free) {
            ClickCell(target);
            // Moving is set by the click itself when a path exists; otherwise the next free cell
            // is tried, and after the last one the next ball.
            if (scene_.Board().vars().Moving) {
                FinishMove();
                return true;
            }
        }
    }
    return false;
}

bool SceneHarness::PlayUntilGameEnds() {
    for (int moves = 0; moves < 2000; ++moves) {
        if (scene_.Windows().IsOpen<ScoreSaveWindow>()) {
            return true;
        }
        if (!PlayRandomMove()) {
            RunFrames(30); // a full board ends the game at the next board check
        }
    }
    // Looks once more, since the last round may have been the one that ended the game.
    return scene_.Windows().IsOpen<ScoreSaveWindow>();
}

} // namespace hexhive::test
