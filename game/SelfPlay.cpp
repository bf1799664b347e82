/*
 * Plays whole games on a HexBoard by pressing points and ticking frames, and gathers totals and
 * broken rules in a report. A Player sets the board up once, then for each tick presses a move if
 * the board is at rest, runs one frame, advances the fake clock and checks the board. The board
 * answers through the services: its end-of-game call opens the score save window, which the tick
 * loop takes as the sign to finish this game and start the next. A second board tries out planned
 * moves.
 */
#include "game/SelfPlay.h"
#include "game/At.h"

#include "game/BoardText.h"
#include "game/DealRandom.h"
#include "game/HexBoard.h"

#include <algorithm>
#include <random>

namespace hexhive {
namespace {

constexpr std::size_t kMaxFailures = 10;
constexpr int kPicksPerFrame = 8;

// A player's world: a fake clock, a seeded random source, and the score save
// window that the end of a game opens.
class SelfPlayServices final : public BoardServices {
  public:
    explicit SelfPlayServices(std::uint64_t seed) : seeds_(seed) {}
    std::int64_t NowMs() override { return now; }
    // Each game's seed comes from the run's seed, so a run deals the same games again.
    std::uint64_t StartDeal() override {
        const std::uint64_t seed = seeds_.Next() >> 11U; // 53 bits, as a record holds
        deal_ = DealRandom(seed);
        return seed;
    }
    int RandomBelow(int bound) override { return deal_.Below(bound); }
    bool IsWindowOpen() const override { return scoreSaveOpen; }
    bool IsScoreSaveWindowOpen() const override { return scoreSaveOpen; }
    void PlayClearSound() override { ++sounds; }
    void EndOfGame(std::int64_t) override {
        // A second end before FinishGame closes the window is only counted here; CheckInvariants
        // reports it.
        if (scoreSaveOpen) {
            ++endsWhileOpen;
        }
        scoreSaveOpen = true;
    }

    std::int64_t now = 0;
    bool scoreSaveOpen = false;
    std::int64_t sounds = 0;
    int endsWhileOpen = 0;

  private:
    DealRandom seeds_;
    DealRandom deal_;
};

class Player {
  public:
    Player(const SelfPlayOptions& options, SelfPlayReport& report)
        : services_(options.seed), board_(root_, services_),
          rng_(options.seed ^ 0x9E3779B97F4A7C15ULL), options_(options), report_(report) {
        root_.opLevel = options.opLevel;
        root_.opAutoClear = options.opAutoClear;
        root_.opSound = options.opSound;
    }

    void Run() {
        board_.Setup();
        // Stops at the failure cap too, so a badly broken board is not played through all the
        // games asked for.
        while (report_.games < options_.games && report_.failures.size() < kMaxFailures) {
            PlayOneGame();
        }
    }

  private:
    void PlayOneGame() {
        lastScore_ = ScoreValue(root_.stScore);
        for (std::int64_t tick = 0; tick < options_.maxTicksPerGame; ++tick) {
            if (!board_.vars().Moving && !services_.scoreSaveOpen) {
                TryMove();
            }
            board_.EnterFrame();
            services_.now += kFrameMs;
            ++report_.ticks;
            // Checked before FinishGame closes the window and starts anew, so the game's last
            // frame is checked as well.
            CheckInvariants();
            if (services_.scoreSaveOpen) {
                FinishGame();
                return;
            }
        }
        // Fail names the game as games + 1, so it must come before FinishGame counts this one.
        Fail("a game did not end within the tick limit");
        FinishGame();
    }

    void FinishGame() {
        // The listener gets the finished board and score, so it must be called before Init starts
        // the next game.
        if (options_.onGameEnd) {
            options_.onGameEnd(PlayedGame{board_.CurrentRecord(), ScoreValue(root_.stScore),
                                          board_.Colours(),
                                          GameOptions{root_.opLevel, root_.opAutoClear}});
        }
        ++report_.games;
        report_.bestScore = std::max(report_.bestScore, ScoreValue(root_.stScore));
        // The services count sounds over the whole run, so the total is assigned, not added.
        report_.clearSounds = services_.sounds;
        services_.scoreSaveOpen = false; // either button of the window starts the next game
        board_.Init();
    }

    [[nodiscard]] int RandomCell(bool wantBall) {
        std::array<int, NumCells> found{};
        int n = 0;
        for (int k = 0; k < NumCells; ++k) {
            if (board_.cell(k).isBall == wantBall) {
                At(found, n++) = k;
            }
        }
        // Below needs a bound of at least 1; with nothing found it would be asked for a number
        // from 0 to -1.
        if (n == 0) {
            return kNoCell;
        }
        return At(found, Below(n));
    }

    [[nodiscard]] int Below(int bound) {
        return std::uniform_int_distribution<int>(0, bound - 1)(rng_);
    }

    // A point somewhere inside the cell's hit band, not only its centre.
    [[nodiscard]] Point PointIn(int k) {
        const Point c = CellPosition(k);
        std::uniform_real_distribution<double> dx(-20.0, 20.0);
        std::uniform_real_distribution<double> dy(-18.0, 18.0);
        return {c.x + dx(rng_), c.y + dy(rng_)};
    }

    void TryMove() {
        if (options_.planned) {
            PlannedMove();
            return;
        }
        // The pairs are all drawn before the first press, from one state of the board. Without a
        // ball or without a free cell there is no move to try.
        std::array<std::pair<int, int>, kPicksPerFrame> picks{};
        for (auto& pick : picks) {
            pick = {RandomCell(true), RandomCell(false)};
            if (pick.first == kNoCell || pick.second == kNoCell) {
                return;
            }
        }
        if (options_.greedy) {
            // The stable sort leaves equal pairs in the order drawn, so ties stay random.
            std::stable_sort(picks.begin(), picks.end(), [this](const auto& a, const auto& b) {
                return SameColourNeighbours(a) > SameColourNeighbours(b);
            });
        }
        // The first press picks the ball, the second asks for the move. Where that starts nothing,
        // the next pair is tried; if no pair works, a later tick draws new ones.
        for (const auto& [ball, target] : picks) {
            (void)board_.Press(PointIn(ball));
            if (board_.Press(PointIn(target)) == PressOutcome::MoveStarted) {
                ++report_.moves;
                return;
            }
        }
    }

    void PlannedMove() {
        const BoardColours colours = board_.Colours();
        int bestValue = -1;
        std::pair<int, int> best{kNoCell, kNoCell};
        for (int from = 0; from < NumCells; ++from) {
            if (At(colours, from) == 0) {
                continue;
            }
            for (const int to : Reachable(colours, from)) {
                // The factor 8 leaves room for a random 0 to 7, which settles ties without
                // overturning a better move: value 3 gives 24 to 31, value 4 gives 32 to 39.
                const int value = MoveValue(colours, from, to) * 8 + Below(8);
                if (value > bestValue) {
                    bestValue = value;
                    best = {from, to};
                }
            }
        }
        if (best.first == kNoCell) {
            return;
        }
        (void)board_.Press(PointIn(best.first));
        // Reachable has listed this target as open to the ball, so a refused press counts as a
        // failure.
        if (board_.Press(PointIn(best.second)) == PressOutcome::MoveStarted) {
            ++report_.moves;
        } else {
            Fail("a planned move did not start");
        }
    }

    // The free cells a ball on from can walk to.
    [[nodiscard]] static std::vector<int> Reachable(const BoardColours& colours, int from) {
        std::array<bool, NumCells> seen{};
        std::vector<int> queue{from};
        At(seen, from) = true;
        // A breadth-first walk whose queue is also the result. It goes by index because push_back
        // may move the elements.
        for (std::size_t i = 0; i < queue.size(); ++i) {
            for (const int n : At(NearTable(), queue[i])) {
                if (n != kNoCell && !At(seen, n) && At(colours, n) == 0) {
                    At(seen, n) = true;
                    queue.push_back(n);
                }
            }
        }
        // The first entry is the ball's own cell, which is no target.
        queue.erase(queue.begin());
        return queue;
    }

    // A clearing move is worth most; else the balls of its colour it lines up.
    [[nodiscard]] int MoveValue(BoardColours colours, int from, int to) {
        const int color = At(colours, from);
        At(colours, from) = 0;
        At(colours, to) = color;
        std::string text(static_cast<std::size_t>(NumCells), '.');
        for (int k = 0; k < NumCells; ++k) {
            if (At(colours, k) != 0) {
                At(text, k) = static_cast<char>('0' + At(colours, k));
            }
        }
        // The scratch board has its own state and services, so trying a clearing leaves the game's
        // score and sound count as they were.
        LoadBoardText(scratch_, text);
        const auto cleared = scratch_.ClearLines(to);
        if (!cleared.empty()) {
            return 1000 + static_cast<int>(cleared.size());
        }
        int value = 0;
        for (const Axis& axis : kAxes) {
            // The moved ball counts as 1, then both directions of the axis add to it. Squaring
            // favours one long run: lengths 3 and 1 give 10, while 2 and 2 give 8.
            int run = 1;
            for (const int direction : {axis.first, axis.second}) {
                for (int k = At(At(NearTable(), to), direction);
                     k != kNoCell && At(colours, k) == color;
                     k = At(At(NearTable(), k), direction)) {
                    ++run;
                }
            }
            value += run * run;
        }
        return value;
    }

    [[nodiscard]] int SameColourNeighbours(const std::pair<int, int>& move) const {
        const int color = board_.cell(move.first).Ball->color;
        int n = 0;
        for (const int k : board_.cell(move.second).Near) {
            // The moving ball leaves its cell, so it must not count as its own neighbour when the
            // target lies beside it.
            if (k != kNoCell && k != move.first && board_.cell(k).isBall &&
                board_.cell(k).Ball->color == color) {
                ++n;
            }
        }
        return n;
    }

    void CheckInvariants() {
        int balls = 0;
        bool jumping = false;
        for (int k = 0; k < NumCells; ++k) {
            const Cell& c = board_.cell(k);
            if (c.isBall) {
                ++balls;
                if (!c.Ball || c.Ball->color < 1 || c.Ball->color > 9) {
                    Fail("cell c" + std::to_string(k) + " holds a ball without a colour 1 to 9");
                }
            }
            // A ball whose clip is playing within the jump frames counts as selected, even where
            // Checked does not name it.
            jumping = jumping || (c.Ball && c.Ball->playing && c.Ball->frame >= kFrameJump &&
                                  c.Ball->frame <= kFrameJumpLast);
        }
        const BoardVars& v = board_.vars();
        if (balls != v.BallsOnBoard) {
            Fail("BallsOnBoard " + std::to_string(v.BallsOnBoard) + " but " +
                 std::to_string(balls) + " cells hold a ball");
        }
        const bool selectedBall = v.Checked != kNoCell && board_.cell(v.Checked).isBall;
        // The board's first tick comes two frames after its set-up; a move pressed
        // before then has not started yet.
        const bool ticked = board_.BoardFrame() == 3;
        if (ticked && v.Moving && (selectedBall || jumping)) {
            Fail("a ball is selected during a move");
        }
        const std::int64_t score = ScoreValue(root_.stScore);
        if (score < lastScore_) {
            Fail("the displayed score fell from " + std::to_string(lastScore_) + " to " +
                 std::to_string(score));
        }
        // Taken over even after a fall, so one drop is reported once and not again at every tick.
        lastScore_ = score;
        if (services_.endsWhileOpen > 0) {
            Fail("the game ended a second time while the score save window was open");
            services_.endsWhileOpen = 0;
        }
    }

    void Fail(const std::string& what) {
        // One check can find several failures, so the cap is kept here as well as in Run.
        if (report_.failures.size() < kMaxFailures) {
            report_.failures.push_back("game " + std::to_string(report_.games + 1) + ": " + what);
        }
    }

    // The board is built from the state and the services, so both must be declared before it; the
    // scratch members below follow the same order.
    RootState root_;
    SelfPlayServices services_;
    HexBoard board_;
    // Tries a move's clearing out of sight of the game.
    RootState scratchRoot_;
    SelfPlayServices scratchServices_{0};
    HexBoard scratch_{scratchRoot_, scratchServices_};
    std::mt19937_64 rng_;
    const SelfPlayOptions& options_;
    SelfPlayReport& report_;
    std::int64_t lastScore_ = 0;
};

} // namespace

SelfPlayReport RunSelfPlay(const SelfPlayOptions& options) {
    SelfPlayReport report;
    Player player(options, report);
    player.Run();
    return report;
}

} // namespace hexhive
