#pragma once
// The game layer's scene: the root with its option state and displays, the frame,
// the top bar, the board and its window layer. Everything the art draws is read
// from here; everything the player does arrives here in stage coordinates.

#include "channel/CommandChannel.h"
#include "game/DealRandom.h"
#include "game/HexBoard.h"
#include "game/KeyCursor.h"
#include "game/RootState.h"
#include "screens/Buttons.h"
#include "screens/GameKeeping.h"
#include "screens/SceneServices.h"
#include "screens/WindowRim.h"
#include "screens/windows/WindowLayer.h"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace hexhive {

// The keys that mean something to the scene, whatever key the host maps to them.
enum class SceneKey {
    Space,   // press the cursor's cell, or the button or line under the focus mark
    Enter,   // press the cursor's cell, or the window's default (or focused) button
    Escape,  // the window's Cancel or Close; on the board, lets go of the selected ball
    Tab,     // the focus mark to the window's next stop
    BackTab, // the focus mark to the window's previous stop
};

class Scene final : private BoardServices, private WindowServices {
  public:
    explicit Scene(SceneServices services);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The root script, then the board's set-up: the first game under the help window.
    // Runs once; later calls do nothing.
    void Start();
    // How games are dealt and kept; set before Start.
    void SetGameKeeping(GameKeeping keeping) { keeping_ = std::move(keeping); }
    // One movie frame: the help face, the ball clips and walk cycles advance, the board ticks.
    void FrameStep();
    // True when frames would change nothing but the board's idle bookkeeping until
    // the player or the host acts: no timeline plays, no move or supply is pending,
    // and the once-a-second board check would find the board neither empty nor full
    // (or is held back by the score save window). A frame clock may then sleep.
    [[nodiscard]] bool AtRest() const;
    // The cell of the one ball whose timeline plays, when nothing else on the
    // stage changes with time and no window is open (a selected ball bouncing
    // while the player thinks): frames then change that ball's look alone.
    [[nodiscard]] std::optional<int> LoneBounce() const;
    // The help face's frame, when the face is all that changes with time (the
    // help window open over a board that waits, no ball playing).
    [[nodiscard]] std::optional<int> FaceAlone() const;
    // True while the carrier walks a ball and nothing else changes with time: no
    // window open, no ball on the board playing. Frames that begin and end so
    // change the carrier and the ball it carries alone; the landing, which
    // changes more, takes the carrier away.
    [[nodiscard]] bool CarrierAlone() const;

    // The player's mouse, in stage coordinates (690 x 600).
    void MousePress(Point stage);
    void MouseRelease(Point stage);
    void MouseMove(Point stage);
    // The pointer left the stage, or the window moved from under it: no hover remains.
    void MouseLeave();
    // The press dragged the window: its release acts on no button.
    void CancelPress();

    // The player's keyboard. Any key shows the cursor and the focus mark; a mouse
    // press hides them again.
    void CursorKey(CursorStep step);
    void Key(SceneKey key);
    // A top-bar button's shortcut: exactly its release action. Any other button
    // does nothing.
    void Shortcut(ButtonId topBarButton);
    // The cursor put on cell k (0 to 60), as assistive technology moves it.
    void PlaceCursor(int k) { cursor_.Place(k); }
    // A symbol on every ball, one shape a kind, for players who cannot tell the colours apart.
    // The host is told, to keep the setting for the next run.
    void ToggleColourMarks() override;
    [[nodiscard]] bool ColourMarks() const { return colourMarks_; }
    [[nodiscard]] bool KeyboardInUse() const { return keyboardInUse_; }
    [[nodiscard]] int CursorCell() const { return cursor_.Cell(); }
    // The stop of the open window the focus mark rests on (no window: nothing).
    [[nodiscard]] FocusStop Focus() const;

    // The host's write of a text field by display path.
    SetVariableOutcome SetVariable(std::string_view path, std::string_view value);

    // The score save window's name field, the scene's one input field: where it lies on
    // the stage and what it holds, while the window is open.
    [[nodiscard]] std::optional<Rect> NameFieldRect() const;
    [[nodiscard]] std::optional<std::string> NameFieldText() const;
    // Whether the player has typed in the field; until then it holds the offered name.
    [[nodiscard]] bool NameFieldTyped() const;
    // The player's typing in the name field; false when the window is not open.
    bool EditNameField(std::string_view text);
    // A button pressed from the keyboard: its action runs as on a mouse release over
    // it, when the button takes presses now; false otherwise.
    bool ActivateButton(ButtonId id);
    // The score save window's score line, read-only but selectable: where it lies on
    // the stage and what it says, while the window is open.
    [[nodiscard]] std::optional<Rect> ScoreLineRect() const;
    [[nodiscard]] std::optional<std::string> ScoreLineText() const;

    // The board's window operations, one pair per window on one pattern: Show opens
    // the window, or closes it when it is open; Hide removes it. Both send "paint".
    void ShowOptionsWnd() { ShowWindow<OptionsWindow>(); }
    void HideOptionsWnd() { HideWindow<OptionsWindow>(); }
    void ShowExitWnd() { ShowWindow<ExitWindow>(); }
    void HideExitWnd() { HideWindow<ExitWindow>(); }
    void ShowHelpWnd() { ShowWindow<HelpWindow>(); }
    void HideHelpWnd() { HideWindow<HelpWindow>(); }
    void ShowScoreSaveWnd(std::int64_t score) { ShowWindow(ScoreSaveWindow::ForScore(score)); }
    void HideScoreSaveWnd() { HideWindow<ScoreSaveWindow>(); }
    void ShowScoreTableWnd() { ShowWindow<ScoreTableWindow>(); }
    void HideScoreTableWnd() { HideWindow<ScoreTableWindow>(); }

    // Read access for the art.
    [[nodiscard]] const RootState& Root() const { return root_; }
    [[nodiscard]] const std::string& stLevel() const { return stLevel_; }
    [[nodiscard]] const HexBoard& Board() const { return board_; }
    [[nodiscard]] const WindowLayer& Windows() const { return windows_; }
    [[nodiscard]] const WindowRim& Rim() const { return rim_; }
    // The buttons that take presses now, topmost first.
    [[nodiscard]] std::vector<Button> ActiveButtons() const;
    [[nodiscard]] ButtonVisual ButtonState(ButtonId id) const;
    // Every button's state at once, for drawing a whole frame.
    [[nodiscard]] ButtonLooks ButtonStates() const;
    [[nodiscard]] bool initialized() const { return initialized_; }
    // What a player listening rather than looking should hear since the last call,
    // oldest first: the board's moves, clearings and new balls, and option changes.
    [[nodiscard]] std::vector<std::string> TakeAnnouncements();

  private:
    // The board waits for the player: no move or supply is pending and the
    // board check would not act; only balls' own timelines may play.
    [[nodiscard]] bool BoardWaits() const;
    // How many of the board's balls have a timeline playing, and the last of them.
    [[nodiscard]] std::pair<int, int> PlayingBalls() const;

    // BoardServices
    std::int64_t NowMs() override;
    std::uint64_t StartDeal() override;
    int RandomBelow(int bound) override;
    [[nodiscard]] bool IsWindowOpen() const override { return windows_.AnyOpen(); }
    // The game stays over, and the board check waits, while its score save window is
    // open or set aside under another window.
    [[nodiscard]] bool IsScoreSaveWindowOpen() const override { return GameOver(); }
    void PlayClearSound() override;
    void EndOfGame(std::int64_t score) override;

    // WindowServices
    RootState& RootVariables() override { return root_; }
    void SetLevelDisplay(std::string_view text) override { stLevel_ = text; }
    void NewGame() override;
    [[nodiscard]] std::string ResultRecord(int opLevel, std::string_view date,
                                           std::string_view name, std::string_view score) override;
    void StandSelectedBall() override { board_.StandSelectedBall(); }
    void Send(std::string_view name, std::string_view argument = {}) override;
    CalendarDate Today() override;
    void OpenAddress(std::string_view address) override;
    void Announce(std::string_view text) override;
    // The board's events since the last call, in words, after what is waiting.
    void HearBoard();

    // Takes up the game an earlier run kept; false when there is none to take up.
    bool RestoreSavedGame();
    // Keeps the game under way once the board rests after a move it has not kept yet,
    // or at once when `now`.
    void KeepGame(bool now);

    void RunButton(ButtonId id);
    void WindowKey(SceneKey key);
    void MoveFocus(int by);
    // Escape on a window without Cancel: closed as its top-bar button closes it.
    void CloseOpenWindow();
    [[nodiscard]] bool GameOver() const {
        return windows_.IsOpen<ScoreSaveWindow>() || setAside_.has_value();
    }
    // Once no window is open, the set-aside score save window comes back as it was.
    void ReturnToEndedGame();
    // The host's answer to a "score": the waiting score save window goes once
    // its result is stored, and shows why when it is not.
    SetVariableOutcome SaveAnswered(std::string_view whyNotSaved);

    template <class W> void ShowWindow(W window = {}) {
        if (windows_.IsOpen<W>()) {
            HideWindow<W>();
            return;
        }
        if constexpr (std::is_same_v<W, ScoreSaveWindow>) {
            setAside_.reset();
        } else if (const auto* save = windows_.Get<ScoreSaveWindow>()) {
            // Another window over the ended game keeps its result and the typed name.
            setAside_ = *save;
        }
        windows_.Attach<W>(std::move(window)).Open(*this);
        Send(channel::kPaint);
    }
    template <class W> void HideWindow() {
        if (windows_.IsOpen<W>()) {
            windows_.Remove();
        }
        Send(channel::kPaint);
        ReturnToEndedGame();
    }

    SceneServices services_;
    GameKeeping keeping_;
    RootState root_;
    std::string stLevel_ = "Level Novice";
    WindowRim rim_;
    HexBoard board_;
    WindowLayer windows_;
    // The score save window of an ended game while another window is open over it.
    std::optional<ScoreSaveWindow> setAside_;
    // The host answers every "score" once, in order: the answer numbered
    // awaitedSave_ is the one the score save window waits for.
    unsigned scoresSent_ = 0;
    unsigned scoresAnswered_ = 0;
    unsigned awaitedSave_ = 0;
    ButtonTracker tracker_;
    bool initialized_ = false;
    KeyCursor cursor_;
    bool keyboardInUse_ = false;
    bool colourMarks_ = false;
    // The focus mark, valid for the opening of the window it was moved in.
    FocusStop focus_;
    unsigned focusGeneration_ = 0;
    std::vector<std::string> announcements_;
    DealRandom deal_;
    // The record last kept: its seed, first options and length.
    struct KeptGame {
        std::uint64_t seed = 0;
        GameOptions start;
        std::size_t entries = 0;
        bool operator==(const KeptGame&) const = default;
    };
    std::optional<KeptGame> kept_;
    // The record of the game that ended last, stored with its result.
    std::string endedRecord_;
};

} // namespace hexhive
