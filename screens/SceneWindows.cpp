// The board's window operations and the buttons of the five windows.
#include "crypto/PublishedResult.h"
#include "screens/Scene.h"
#include "screens/SceneSettings.h"
#include "screens/ScoreTexts.h"

#include <string>

namespace hexhive {

namespace {

// The option is stored inverted: 0 means the sound is on and 1 means it is off.
std::string_view SoundText(int opSound) {
    return opSound == 0 ? "Sound On" : "Sound Off";
}

std::string_view AutoClearText(int opAutoClear) {
    return opAutoClear == 0 ? "Auto Clear On" : "Auto Clear Off";
}

// One step of an option: up by one, back to 0 past the last value.
int NextOption(int value, int last) {
    // With last = 2 the values run 0, 1, 2, 0; with last = 1 the step is a toggle.
    return value + 1 > last ? 0 : value + 1;
}

} // namespace

// Works as a toggle: a second call while the window is open closes it. Opening it over another
// window replaces that one, since the layer holds one window at a time.
void Scene::ShowOptionsWnd() {
    if (windows_.IsOpen<OptionsWindow>()) {
        HideOptionsWnd();
        return;
    }
    AttachOptionsWindow();
    // The host may write back before this returns, so the window is attached and its texts are
    // filled first.
    Send("names");
    board_.StandSelectedBall();
    Send("paint");
}

// Fills the new window from the options in root_ and notes the level in force, which
// ReleaseOptionsOk later compares with the chosen one.
void Scene::AttachOptionsWindow() {
    OptionsWindow& window = windows_.Attach<OptionsWindow>();
    window.stLevel = LevelText(root_.opLevel);
    stLevel_ = window.stLevel;
    window.oldLevel = root_.opLevel;
    window.stSound = SoundText(root_.opSound);
    window.stClear = AutoClearText(root_.opAutoClear);
}

void Scene::HideOptionsWnd() {
    HideWindow<OptionsWindow>();
}

void Scene::ShowExitWnd() {
    if (windows_.IsOpen<ExitWindow>()) {
        HideExitWnd();
        return;
    }
    windows_.Attach<ExitWindow>();
    board_.StandSelectedBall();
    Send("paint");
}

void Scene::HideExitWnd() {
    HideWindow<ExitWindow>();
}

void Scene::ShowHelpWnd() {
    if (windows_.IsOpen<HelpWindow>()) {
        HideHelpWnd();
        return;
    }
    // The help window leaves the selected ball bouncing.
    windows_.Attach<HelpWindow>();
    Send("paint");
}

void Scene::HideHelpWnd() {
    HideWindow<HelpWindow>();
}

void Scene::ShowScoreSaveWnd(std::int64_t score) {
    if (windows_.IsOpen<ScoreSaveWindow>()) {
        HideScoreSaveWnd();
        return;
    }
    // The window is created anew, so its name field starts out empty.
    ScoreSaveWindow& window = windows_.Attach<ScoreSaveWindow>();
    window.stYourScore = "Your score is " + std::to_string(score);
    Send("names", LevelLetter(root_.opLevel));
    board_.StandSelectedBall();
    Send("paint");
}

void Scene::HideScoreSaveWnd() {
    HideWindow<ScoreSaveWindow>();
}

void Scene::ShowScoreTableWnd() {
    if (windows_.IsOpen<ScoreTableWindow>()) {
        HideScoreTableWnd();
        return;
    }
    windows_.Attach<ScoreTableWindow>();
    board_.StandSelectedBall();
    // Sent only once the window is attached, because the host may answer while the command is
    // still running.
    Send("getscore", LevelLetter(root_.opLevel));
    Send("paint");
}

void Scene::HideScoreTableWnd() {
    HideWindow<ScoreTableWindow>();
}

// Cancel, Play and Close only remove their own window. The other buttons have work to do first and
// go through a Release method, which removes the window last, except that an option line leaves it
// open. Ids of other buttons do nothing.
void Scene::RunWindowButton(ButtonId id) {
    switch (id) {
    case ButtonId::OptionsSound:
    case ButtonId::OptionsLevel:
    case ButtonId::OptionsAutoClear:
        ReleaseOptionsLine(id);
        return;
    case ButtonId::OptionsOk:
        ReleaseOptionsOk();
        return;
    case ButtonId::ExitOk:
        ReleaseExitOk();
        return;
    case ButtonId::ExitCancel:
        RemoveOwnWindow<ExitWindow>();
        return;
    case ButtonId::HelpPlay:
        RemoveOwnWindow<HelpWindow>();
        return;
    case ButtonId::ScoreSaveOk:
        ReleaseScoreSaveOk();
        return;
    case ButtonId::ScoreSaveCancel:
        ReleaseScoreSaveCancel();
        return;
    case ButtonId::ScoreTableClose:
        RemoveOwnWindow<ScoreTableWindow>();
        return;
    case ButtonId::ScoreTablePublish:
        ReleasePublish();
        return;
    default:
        return;
    }
}

// Steps one option and rewrites its line in the window. The new value goes into root_ at once, not
// on Ok.
void Scene::ReleaseOptionsLine(ButtonId id) {
    auto* window = windows_.Get<OptionsWindow>();
    // Get returns null unless this very window is the open one.
    if (window == nullptr) {
        return;
    }
    if (id == ButtonId::OptionsLevel) {
        // The level display on the board screen changes only with Ok.
        root_.opLevel = NextOption(root_.opLevel, 2);
        window->stLevel = LevelText(root_.opLevel);
    } else if (id == ButtonId::OptionsSound) {
        root_.opSound = NextOption(root_.opSound, 1);
        window->stSound = SoundText(root_.opSound);
    } else {
        root_.opAutoClear = NextOption(root_.opAutoClear, 1);
        window->stClear = AutoClearText(root_.opAutoClear);
    }
}

void Scene::ReleaseOptionsOk() {
    auto* window = windows_.Get<OptionsWindow>();
    if (window == nullptr) {
        return;
    }
    window->stLevel = LevelText(root_.opLevel);
    stLevel_ = window->stLevel;
    // Only the final level counts: stepping 0, 1, 2 and back to 0 leaves it equal to oldLevel, so
    // the board is not initialised again. The check reads the window and so must come before its
    // removal.
    if (window->oldLevel != root_.opLevel) {
        board_.Init();
    }
    RemoveOwnWindow<OptionsWindow>();
}

void Scene::ReleaseExitOk() {
    Send("exit");
    Send("quit");
    RemoveOwnWindow<ExitWindow>();
}

void Scene::ReleaseScoreSaveOk() {
    const auto* window = windows_.Get<ScoreSaveWindow>();
    if (window == nullptr) {
        return;
    }
    // Without a date service the default date is sent, which DateText writes as 2000-Jan-1.
    const CalendarDate date = services_.today ? services_.today() : CalendarDate{};
    // The score sent is the one displayed now, not the one the window shows.
    Send("score", ScoreArgument(date, root_.opLevel, window->Name(), root_.stScore));
    // The score and the name are read for the command above before the board is initialised and
    // the window removed.
    board_.Init();
    RemoveOwnWindow<ScoreSaveWindow>();
}

void Scene::ReleaseScoreSaveCancel() {
    board_.Init();
    RemoveOwnWindow<ScoreSaveWindow>();
}

void Scene::ReleasePublish() {
    const auto* window = windows_.Get<ScoreTableWindow>();
    if (window == nullptr) {
        return;
    }
    // A reference into the open window, so the payload must be built before the window is removed.
    // Row 0 supplies the score and name, while the level is the one now set in root_.
    const ScoreTableRow& best = window->rows[0];
    const std::string payload =
        PublishPayload(best.stScore, root_.opLevel, best.stName, settings::kProductCode);
    const std::string address = PublishAddress(settings::kResultsHost, Crypto(payload));
    // The browser service may be absent; the window closes all the same.
    if (services_.openAddress) {
        services_.openAddress(address);
    }
    RemoveOwnWindow<ScoreTableWindow>();
}

} // namespace hexhive
