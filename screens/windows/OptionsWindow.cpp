#include "screens/windows/OptionsWindow.h"

#include "channel/CommandChannel.h"
#include "screens/windows/LevelTexts.h"

namespace hexhive {

namespace {

// One step of an option: up by one, back to 0 past the last value.
int NextOption(int value, int last) {
    return value + 1 > last ? 0 : value + 1;
}

} // namespace

std::string_view SoundText(int opSound) {
    return opSound == 0 ? "Sound On" : "Sound Off";
}

std::string_view AutoClearText(int opAutoClear) {
    return opAutoClear == 0 ? "Auto Clear On" : "Auto Clear Off";
}

void OptionsWindow::Open(WindowServices& scene) {
    const RootState& root = scene.RootVariables();
    stLevel = LevelText(root.opLevel);
    scene.SetLevelDisplay(stLevel);
    oldLevel = root.opLevel;
    stSound = SoundText(root.opSound);
    stClear = AutoClearText(root.opAutoClear);
    scene.Send(channel::kNames);
    scene.StandSelectedBall();
}

std::vector<Button> OptionsWindow::Buttons() const {
    return {OptionLineButton(ButtonId::OptionsAutoClear, {13.5, 43.2}),
            OptionLineButton(ButtonId::OptionsSound, {13.85, -80.4}),
            OptionLineButton(ButtonId::OptionsLevel, {-10.5, -19.6}),
            WindowButton(ButtonId::OptionsOk, "Ok", {9, 129.3})};
}

AfterRelease OptionsWindow::Release(ButtonId id, WindowServices& scene) {
    RootState& root = scene.RootVariables();
    if (id == ButtonId::OptionsLevel) {
        // The level is in force at once, for the next supply and the next saved
        // result, so the display on the board screen shows it at once too, however
        // the window is closed afterwards.
        root.opLevel = NextOption(root.opLevel, 2);
        stLevel = LevelText(root.opLevel);
        scene.SetLevelDisplay(stLevel);
        scene.Announce(stLevel);
    } else if (id == ButtonId::OptionsSound) {
        root.opSound = NextOption(root.opSound, 1);
        stSound = SoundText(root.opSound);
        scene.Announce(stSound);
    } else if (id == ButtonId::OptionsAutoClear) {
        root.opAutoClear = NextOption(root.opAutoClear, 1);
        stClear = AutoClearText(root.opAutoClear);
        scene.Announce(stClear);
    }
    if (id == ButtonId::OptionsLevel || id == ButtonId::OptionsSound ||
        id == ButtonId::OptionsAutoClear) {
        // The host keeps the options for the next run.
        scene.Send(channel::kOptions, std::to_string(root.opLevel) + " " +
                                          std::to_string(root.opSound) + " " +
                                          std::to_string(root.opAutoClear));
    } else if (id == ButtonId::OptionsOk) {
        stLevel = LevelText(root.opLevel);
        scene.SetLevelDisplay(stLevel);
        if (oldLevel != root.opLevel) {
            scene.NewGame();
        }
        return AfterRelease::Removed;
    }
    return AfterRelease::StaysOpen;
}

WindowKeys OptionsWindow::Keys() {
    // No Cancel: Escape closes the window as the top bar's Options button does,
    // keeping whatever the lines were set to.
    return {{ButtonId::OptionsSound, ButtonId::OptionsLevel, ButtonId::OptionsAutoClear,
             ButtonId::OptionsOk},
            ButtonId::OptionsOk,
            ButtonId::OptionsOk,
            std::nullopt};
}

bool OptionsWindow::IsField(std::string_view field) {
    return field == "stLevel" || field == "stSound" || field == "stClear";
}

void OptionsWindow::Write(std::string_view field, std::string_view value) {
    std::string& target = field == "stLevel" ? stLevel : field == "stSound" ? stSound : stClear;
    target = value;
}

} // namespace hexhive
