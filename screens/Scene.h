#pragma once
// The game layer's scene: the root with its option state and displays, the frame,
// the top bar, the board and its window layer. Everything the art draws is read
// from here; everything the player does arrives here in stage coordinates.

#include "game/HexBoard.h"
#include "game/RootState.h"
#include "screens/Buttons.h"
#include "screens/DisplayPath.h"
#include "screens/Form.h"
#include "screens/SceneServices.h"
#include "screens/Windows.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hexhive {

class Scene final : private BoardHost {
  public:
    explicit Scene(SceneServices services);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The root script, then the board's set-up: the first game under the help window.
    // Runs once; later calls do nothing.
    void Start();
    // One movie frame: the help face, the ball clips and walk cycles advance, the board ticks.
    void FrameStep();
    // True when frames would change nothing but the board's idle bookkeeping until
    // the player or the host acts: no timeline plays, no move or supply is pending,
    // and the once-a-second board check would find the board neither empty nor full
    // (or is held back by the score save window). A frame clock may then sleep.
    [[nodiscard]] bool AtRest() const;

    // The player's mouse, in stage coordinates (690 x 600).
    void MousePress(Point stage);
    void MouseRelease(Point stage);
    void MouseMove(Point stage);
    // The pointer left the stage, or the window moved from under it: no hover remains.
    void MouseLeave();
    // The press dragged the window: its release acts on no button.
    void CancelPress();

    // The host's write of a text field by display path.
    SetVariableOutcome SetVariable(std::string_view path, std::string_view value);

    // The score save window's name field, the scene's one input field: where it lies on
    // the stage and what it holds, while the window is open.
    [[nodiscard]] std::optional<Rect> NameFieldRect() const;
    [[nodiscard]] std::optional<std::string> NameFieldText() const;
    // The player's typing in the name field; false when the window is not open.
    bool EditNameField(std::string_view text);

    // The board's window operations.
    void ShowOptionsWnd();
    void HideOptionsWnd();
    void ShowExitWnd();
    void HideExitWnd();
    void ShowHelpWnd();
    void HideHelpWnd();
    void ShowScoreSaveWnd(std::int64_t score);
    void HideScoreSaveWnd();
    void ShowScoreTableWnd();
    void HideScoreTableWnd();

    // Read access for the art.
    [[nodiscard]] const RootState& Root() const { return root_; }
    [[nodiscard]] const std::string& stLevel() const { return stLevel_; }
    [[nodiscard]] const HexBoard& Board() const { return board_; }
    [[nodiscard]] const WindowLayer& Windows() const { return windows_; }
    [[nodiscard]] const Form& Frame() const { return form_; }
    // The buttons that take presses now, topmost first.
    [[nodiscard]] std::vector<Button> ActiveButtons() const;
    [[nodiscard]] ButtonVisual ButtonState(ButtonId id) const;
    [[nodiscard]] bool initialized() const { return initialized_; }

  private:
    // BoardHost
    std::int64_t NowMs() override;
    int RandomBelow(int bound) override;
    [[nodiscard]] bool IsWindowOpen() const override { return windows_.AnyOpen(); }
    [[nodiscard]] bool IsScoreSaveWindowOpen() const override {
        return windows_.IsOpen<ScoreSaveWindow>();
    }
    void PlayClearSound() override;
    void EndOfGame(std::int64_t score) override;

    void Send(std::string_view name, std::string_view argument = {});
    void RunButton(ButtonId id);
    void RunTopBarButton(ButtonId id);
    void RunWindowButton(ButtonId id);
    void AttachOptionsWindow();
    void ReleaseOptionsLine(ButtonId id);
    void ReleaseOptionsOk();
    void ReleaseExitOk();
    void ReleaseScoreSaveOk();
    void ReleaseScoreSaveCancel();
    void ReleasePublish();
    // A window's own buttons remove it directly: no Hide operation and no "paint".
    template <class W> void RemoveOwnWindow() {
        if (windows_.IsOpen<W>()) {
            windows_.Remove();
        }
    }
    template <class W> void HideWindow() {
        RemoveOwnWindow<W>();
        Send("paint");
    }

    SceneServices services_;
    RootState root_;
    std::string stLevel_ = "Level Novice";
    Form form_;
    HexBoard board_;
    WindowLayer windows_;
    ButtonTracker tracker_;
    bool initialized_ = false;
};

} // namespace hexhive
