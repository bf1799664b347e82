// The player's mouse: the frame's rim, the cells and the buttons.
#include "screens/Scene.h"

namespace hexhive {

namespace {

void AppendWindowButtons(const OpenWindow& open, std::vector<Button>& out) {
    if (std::holds_alternative<OptionsWindow>(open)) {
        // Where the option lines overlap, auto clear and sound lie above the level line.
        out.push_back(OptionLineButton(ButtonId::OptionsAutoClear, {13.5, 43.2}));
        out.push_back(OptionLineButton(ButtonId::OptionsSound, {13.85, -80.4}));
        out.push_back(OptionLineButton(ButtonId::OptionsLevel, {-10.5, -19.6}));
        out.push_back(WindowButton(ButtonId::OptionsOk, {9, 129.3}));
    } else if (std::holds_alternative<ExitWindow>(open)) {
        out.push_back(WindowButton(ButtonId::ExitOk, {-63.95, 119.3}));
        out.push_back(WindowButton(ButtonId::ExitCancel, {64, 119.3}));
    } else if (std::holds_alternative<HelpWindow>(open)) {
        out.push_back(WindowButton(ButtonId::HelpPlay, {-92.1, 217.9}, 0.4701));
    } else if (std::holds_alternative<ScoreSaveWindow>(open)) {
        out.push_back(WindowButton(ButtonId::ScoreSaveOk, {-57, 128.3}));
        out.push_back(WindowButton(ButtonId::ScoreSaveCancel, {66, 127.3}));
    } else if (std::holds_alternative<ScoreTableWindow>(open)) {
        out.push_back(WindowButton(ButtonId::ScoreTableClose, {0, 200.9}));
        out.push_back(WindowButton(ButtonId::ScoreTablePublish, {-242.65, 3.9}));
    }
}

} // namespace

std::vector<Button> Scene::ActiveButtons() const {
    // The top bar lies above the board and so above any window.
    const auto topBar = TopBarButtons();
    std::vector<Button> buttons(topBar.begin(), topBar.end());
    AppendWindowButtons(windows_.Current(), buttons);
    return buttons;
}

ButtonVisual Scene::ButtonState(ButtonId id) const {
    return tracker_.Visual(ActiveButtons(), id);
}

void Scene::MousePress(Point stage) {
    if (form_.GrabsAt(stage)) {
        Send("1");
    }
    // Every press is offered to the cells; the board refuses it while a window is open.
    (void)board_.Press(BoardPointFromStage(stage));
    tracker_.Press(ActiveButtons(), stage);
}

void Scene::MouseRelease(Point stage) {
    // The frame ends any drag first, so the button's action runs on a still window.
    Send("2");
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
    switch (id) {
    case ButtonId::New:
    case ButtonId::Scores:
    case ButtonId::Options:
    case ButtonId::Help:
    case ButtonId::Size:
    case ButtonId::Hide:
    case ButtonId::Exit:
        RunTopBarButton(id);
        return;
    default:
        RunWindowButton(id);
        return;
    }
}

void Scene::RunTopBarButton(ButtonId id) {
    switch (id) {
    case ButtonId::New:
        board_.Init();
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
        Send("small");
        return;
    case ButtonId::Hide:
        Send("down");
        return;
    case ButtonId::Exit:
        ShowExitWnd();
        return;
    default:
        return;
    }
}

} // namespace hexhive
