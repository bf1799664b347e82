// The player's mouse: the frame's rim, the cells and the buttons.
#include "screens/Scene.h"

#include <algorithm>

namespace hexhive {

std::vector<Button> Scene::ActiveButtons() const {
    // The top bar lies above the board and so above any window.
    const auto topBar = TopBarButtons();
    std::vector<Button> buttons(topBar.begin(), topBar.end());
    const std::vector<Button> window = windows_.Buttons();
    buttons.insert(buttons.end(), window.begin(), window.end());
    return buttons;
}

ButtonVisual Scene::ButtonState(ButtonId id) const {
    return ButtonStates().Of(id);
}

ButtonLooks Scene::ButtonStates() const {
    return tracker_.Looks(ActiveButtons());
}

void Scene::MousePress(Point stage) {
    keyboardInUse_ = false;
    if (rim_.GrabsAt(stage)) {
        Send(channel::kStartDrag);
    }
    // Every press is offered to the cells; the board refuses it while a window is open.
    (void)board_.Press(BoardPointFromStage(stage));
    tracker_.Press(ActiveButtons(), stage);
}

void Scene::MouseRelease(Point stage) {
    // The frame ends any drag first, so the button's action runs on a still window.
    Send(channel::kEndDrag);
    if (const auto id = tracker_.Release(ActiveButtons(), stage)) {
        RunButton(*id);
    }
}

void Scene::MouseMove(Point stage) {
    tracker_.Move(stage);
}

void Scene::MouseLeave() {
    tracker_.Leave();
}

void Scene::CancelPress() {
    tracker_.CancelPress();
}

void Scene::RunButton(ButtonId id) {
    if (IsWindowButton(id)) {
        windows_.Release(id, *this);
        ReturnToEndedGame();
        return;
    }
    switch (id) {
    case ButtonId::New:
        NewGame();
        return;
    case ButtonId::Scores:
        ShowScoreTableWnd();
        return;
    case ButtonId::Options:
        ShowOptionsWnd();
        return;
    case ButtonId::Help:
        ShowHelpWnd();
        return;
    case ButtonId::Size:
        Send(channel::kSmall);
        return;
    case ButtonId::Hide:
        Send(channel::kDown);
        return;
    case ButtonId::Exit:
        ShowExitWnd();
        return;
    default: // a window's button, released above
        return;
    }
}

bool Scene::ActivateButton(ButtonId id) {
    const std::vector<Button> buttons = ActiveButtons();
    if (std::none_of(buttons.begin(), buttons.end(),
                     [id](const Button& button) { return button.id == id; })) {
        return false;
    }
    RunButton(id);
    return true;
}

} // namespace hexhive
