/*
 * Joins the board, the window layer and the host's services into one running game. Start takes up
 * a kept game or sets up a new one; after that FrameStep advances the help face and the board,
 * then offers any newly completed move for keeping. The board and the windows call back into the
 * scene for time, random numbers, sound and commands, which it passes to the host where a service
 * is supplied. When a game ends its record is set aside with the score save window, and the host's
 * answer to the "score" command decides whether a new game begins.
 */
#include "screens/Scene.h"

#include "game/Replay.h"
#include "game/SavedGame.h"
#include "screens/Narration.h"
#include "screens/windows/LevelTexts.h"

#include <utility>

namespace hexhive {

namespace {

// Splits "HexBoard.wndScoreSaveUp.stName" at its dots; returns false for any other
// number of parts than `count`.
bool SplitPath(std::string_view path, std::string_view* parts, int count) {
    // Too few parts end at the last dot with found below count; too many leave the loop with text
    // still over. With count 3, "a.b" stops at 2 and "a.b.c.d" runs out of slots, so both are
    // refused. The parts are views into path and live no longer than its text.
    int found = 0;
    while (found < count) {
        const auto dot = path.find('.');
        parts[found++] = path.substr(0, dot);
        if (dot == std::string_view::npos) {
            return found == count;
        }
        path.remove_prefix(dot + 1);
    }
    return false;
}

} // namespace

Scene::Scene(SceneServices services) : services_(std::move(services)), board_(root_, *this) {}

void Scene::Start() {
    if (initialized_) {
        return;
    }
    initialized_ = true;
    Send(channel::kShowMenu, "false");
    root_.opLevel = 0;
    root_.opSound = 0;
    root_.opAutoClear = 0;
    // The option state is in place before the board's set-up supplies the first balls.
    if (!board_.initialized()) {
        // A game taken up opens as any start does, under the help window, unless
        // it had ended: then its score save window comes back instead.
        if (!RestoreSavedGame()) {
            board_.Setup();
            ShowHelpWnd();
        } else if (!GameOver()) {
            ShowHelpWnd();
        }
        KeepGame(true);
    }
}

bool Scene::RestoreSavedGame() {
    // Both members are needed: a game taken up goes on drawing from deal_, which RandomBelow uses
    // only when newSeed is set.
    if (!keeping_.newSeed || !keeping_.savedGame) {
        return false;
    }
    const std::optional<std::string> text = keeping_.savedGame();
    if (!text) {
        return false;
    }
    const auto saved = ParseSavedGame(*text);
    // A parsing error is passed on as the replay's outcome, so the single check below reports
    // either failure to the host.
    const auto replayed = saved ? ReplayRecord(saved->record) : saved.error();
    if (!replayed) {
        if (keeping_.savedGameRefused) {
            keeping_.savedGameRefused(replayed.error().message);
        }
        return false;
    }
    // The options KeepGame saved beside the record win; without them, those the replay ended with
    // are used.
    const GameOptions options = saved->options.value_or(replayed->options);
    board_.ResumeGame(saved->record, replayed->colours, replayed->score, replayed->options);
    root_.opLevel = options.level;
    root_.opAutoClear = options.autoClear;
    deal_ = replayed->deal;
    stLevel_ = LevelText(root_.opLevel);
    // This must follow ResumeGame, because EndOfGame encodes the board's current record.
    if (replayed->end == GameEnd::BoardFull) {
        EndOfGame(replayed->score); // its result was neither stored nor given up
    }
    return true;
}

void Scene::KeepGame(bool now) {
    if (!keeping_.keepGame) {
        return;
    }
    const auto& record = board_.CurrentRecord();
    const BoardVars& vars = board_.vars();
    // A move or a supply still in progress is not kept; a later frame keeps it once both flags are
    // clear.
    if (!now && (vars.Moving || vars.AddNew)) {
        return;
    }
    const std::optional<KeptGame> current =
        record
            ? std::optional<KeptGame>(KeptGame{record->seed, record->start, record->entries.size()})
            : std::nullopt;
    // FrameStep comes here every frame, so the record is encoded only when its seed, first options
    // or length differ from what was last kept.
    if (!now && current == kept_) {
        return;
    }
    // Noted before encoding, so a record that fails to encode is not tried again each frame until
    // it changes.
    kept_ = current;
    const auto text = record ? EncodeRecord(*record) : RecordOutcome<std::string>(std::string());
    keeping_.keepGame(text && !text->empty()
                          ? SavedGameText(*text, GameOptions{root_.opLevel, root_.opAutoClear})
                          : std::string());
}

void Scene::NewGame() {
    board_.Init();
    KeepGame(true);
}

std::string Scene::ResultRecord(int opLevel, std::string_view date, std::string_view name,
                                std::string_view score) {
    return keeping_.resultRecord ? keeping_.resultRecord(opLevel, date, name, score)
                                 : std::string();
}

void Scene::FrameStep() {
    if (auto* help = windows_.Get<HelpWindow>()) {
        help->AdvanceFace();
    }
    // The board moves first, so a move that completes in this frame is kept in the same frame.
    board_.EnterFrame();
    KeepGame(false);
}

bool Scene::BoardWaits() const {
    const BoardVars& vars = board_.vars();
    const CarrierState& carrier = board_.carrier();
    if (!initialized_ || vars.Moving || vars.AddNew || carrier.Tazel || carrier.MBall) {
        return false;
    }
    int balls = 0;
    for (const Cell& cell : board_.cells()) {
        balls += cell.isBall ? 1 : 0;
    }
    // The board check acts on an empty or a full board, so the board cannot count as waiting then,
    // unless the finished game holds the check back.
    const bool checkWouldAct = balls == 0 || balls == NumCells;
    return !checkWouldAct || GameOver();
}

std::pair<int, int> Scene::PlayingBalls() const {
    int playing = 0;
    int last = -1;
    for (int k = 0; k < NumCells; ++k) {
        const Cell& cell = board_.cell(k);
        if (cell.Ball && cell.Ball->playing) {
            ++playing;
            last = k;
        }
    }
    // The cell is -1 when no ball plays, and it identifies the ball only when the count is 1.
    return {playing, last};
}

bool Scene::AtRest() const {
    // An open help window rules out rest because its face advances every frame; other windows do
    // not.
    return !windows_.IsOpen<HelpWindow>() && BoardWaits() && PlayingBalls().first == 0;
}

std::optional<int> Scene::LoneBounce() const {
    if (windows_.AnyOpen() || !BoardWaits()) {
        return std::nullopt;
    }
    const auto [playing, cell] = PlayingBalls();
    return playing == 1 ? std::optional<int>(cell) : std::nullopt;
}

std::optional<int> Scene::FaceAlone() const {
    const auto* help = windows_.Get<HelpWindow>();
    if (help == nullptr || !BoardWaits() || PlayingBalls().first != 0) {
        return std::nullopt;
    }
    return help->faceFrame;
}

// BoardWaits cannot serve here, since it is false whenever a move is under way; the conditions are
// spelled out instead.
bool Scene::CarrierAlone() const {
    const CarrierState& carrier = board_.carrier();
    return initialized_ && !windows_.AnyOpen() && board_.vars().Moving && !board_.vars().AddNew &&
           carrier.Tazel && carrier.MBall && PlayingBalls().first == 0;
}

std::int64_t Scene::NowMs() {
    return services_.nowMs ? services_.nowMs() : 0;
}

std::uint64_t Scene::StartDeal() {
    if (!keeping_.newSeed) {
        return 0;
    }
    // The remainder keeps the seed below the limit, so a seed equal to kRecordSeedLimit becomes 0.
    // The same reduced value starts deal_ and is returned, so the two agree.
    const std::uint64_t seed = keeping_.newSeed() % kRecordSeedLimit;
    deal_ = DealRandom(seed);
    return seed;
}

int Scene::RandomBelow(int bound) {
    // A seeded game must take every draw from deal_, or replaying its record from the seed would
    // deal differently. Without seeds the host draws, and a bound of 1 or less, or no host source,
    // gives 0.
    if (keeping_.newSeed) {
        return deal_.Below(bound);
    }
    return services_.randomBelow && bound > 1 ? services_.randomBelow(bound) : 0;
}

void Scene::PlayClearSound() {
    if (services_.playClearSound) {
        services_.playClearSound();
    }
}

void Scene::EndOfGame(std::int64_t score) {
    const auto& record = board_.CurrentRecord();
    const auto text = record ? EncodeRecord(*record) : RecordOutcome<std::string>(std::string());
    // Captured before the window opens, so that Send can hand it over with the score. A record
    // that is absent or cannot be encoded leaves it empty, and Send then keeps none.
    endedRecord_ = text ? *text : std::string();
    ShowScoreSaveWnd(score);
}

void Scene::Send(std::string_view name, std::string_view argument) {
    if (name == channel::kScore) {
        // Numbered before the command goes out, so an answer that arrives during the call already
        // finds its number.
        awaitedSave_ = ++scoresSent_;
        if (keeping_.keepResultRecord && !endedRecord_.empty()) {
            keeping_.keepResultRecord(argument, endedRecord_);
        }
    }
    if (services_.command) {
        services_.command(name, argument);
    }
}

CalendarDate Scene::Today() {
    return services_.today ? services_.today() : CalendarDate{};
}

void Scene::OpenAddress(std::string_view address) {
    if (services_.openAddress) {
        services_.openAddress(address);
    }
}

void Scene::ToggleColourMarks() {
    colourMarks_ = !colourMarks_;
    Send(channel::kColourMarks, colourMarks_ ? "on" : "off");
    Announce(colourMarks_ ? "Colour marks on" : "Colour marks off");
}

void Scene::HearBoard() {
    for (const BoardEvent& event : board_.TakeEvents()) {
        announcements_.push_back(Narrate(event));
    }
}

void Scene::Announce(std::string_view text) {
    // Board events not yet collected happened earlier, so they are put into words first to keep
    // the list oldest first.
    HearBoard();
    announcements_.emplace_back(text);
}

std::vector<std::string> Scene::TakeAnnouncements() {
    HearBoard();
    return std::exchange(announcements_, {});
}

SetVariableOutcome Scene::SetVariable(std::string_view path, std::string_view value) {
    if (path == channel::kRootScore) {
        root_.stScore = value;
        return SetVariableOutcome::Written;
    }
    if (path == channel::kRootLevel) {
        stLevel_ = value;
        return SetVariableOutcome::Written;
    }
    // Tested ahead of the general window path, because an answer must be counted even when the
    // score save window is closed or set aside.
    if (path == channel::SaveResultPath()) {
        return SaveAnswered(value);
    }
    std::string_view parts[3];
    if (!SplitPath(path, parts, 3) || parts[0] != channel::kBoard) {
        return SetVariableOutcome::UnknownPath;
    }
    return windows_.Write(parts[1], parts[2], value);
}

std::optional<Rect> Scene::NameFieldRect() const {
    // A window set aside under another is not open, so it offers no field until it comes back.
    if (!windows_.IsOpen<ScoreSaveWindow>()) {
        return std::nullopt;
    }
    return BoardRectToStage(ScoreSaveWindow::kNameFieldTopLeft,
                            ScoreSaveWindow::kNameFieldBottomRight);
}

std::optional<std::string> Scene::NameFieldText() const {
    if (const auto* window = windows_.Get<ScoreSaveWindow>()) {
        return window->Name();
    }
    return std::nullopt;
}

bool Scene::NameFieldTyped() const {
    const auto* window = windows_.Get<ScoreSaveWindow>();
    return window != nullptr && window->NameTyped();
}

std::optional<Rect> Scene::ScoreLineRect() const {
    if (!windows_.IsOpen<ScoreSaveWindow>()) {
        return std::nullopt;
    }
    return BoardRectToStage(ScoreSaveWindow::kScoreLineTopLeft,
                            ScoreSaveWindow::kScoreLineBottomRight);
}

std::optional<std::string> Scene::ScoreLineText() const {
    if (const auto* window = windows_.Get<ScoreSaveWindow>()) {
        return window->stYourScore;
    }
    return std::nullopt;
}

bool Scene::EditNameField(std::string_view text) {
    auto* window = windows_.Get<ScoreSaveWindow>();
    if (window == nullptr) {
        return false;
    }
    window->TypeName(text);
    return true;
}

// Matches answers to saves by counting. If a first save is cancelled and a second sent,
// scoresSent_ and awaitedSave_ are both 2: the first answer raises scoresAnswered_ to 1 and is
// dropped, the second raises it to 2 and reaches the window.
SetVariableOutcome Scene::SaveAnswered(std::string_view whyNotSaved) {
    // An answer to no "score" of ours (the host stored a result of its own) counts for nothing.
    if (scoresAnswered_ == scoresSent_) {
        return SetVariableOutcome::WindowNotOpen;
    }
    // An answer to an earlier save (one left by Cancel) is old news.
    if (++scoresAnswered_ != awaitedSave_) {
        return SetVariableOutcome::WindowNotOpen;
    }
    ScoreSaveWindow* open = windows_.Get<ScoreSaveWindow>();
    // The result may come while another window covers the ended game, so the copy set aside can be
    // answered too.
    ScoreSaveWindow* window = open != nullptr ? open : (setAside_ ? &*setAside_ : nullptr);
    if (window == nullptr) {
        return SetVariableOutcome::WindowNotOpen;
    }
    if (!window->SaveAnswered(whyNotSaved)) {
        return SetVariableOutcome::Written; // Ok itself acts on it
    }
    // The window goes before NewGame runs, since GameOver() stays true while it is open or set
    // aside. Any other state leaves it in place and only repaints.
    if (window->State() == ScoreSaveWindow::SaveState::Saved) {
        if (open != nullptr) {
            windows_.Remove();
        } else {
            setAside_.reset();
        }
        NewGame();
    }
    Send(channel::kPaint);
    return SetVariableOutcome::Written;
}

void Scene::ReturnToEndedGame() {
    if (windows_.AnyOpen() || !setAside_) {
        return;
    }
    // Its opening steps ran when the game ended; asking for names again would
    // overwrite what the player typed.
    windows_.Attach(std::move(*setAside_));
    // Moving the window out leaves the optional holding a value; without the reset GameOver()
    // would stay true and the window would return after each close.
    setAside_.reset();
    Send(channel::kPaint);
}

} // namespace hexhive
