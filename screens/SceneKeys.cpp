// The player's keyboard: the cursor on the board, the top bar's shortcuts and the
// open window's default, cancel and focus keys.
#include "screens/Scene.h"

#include <algorithm>

namespace hexhive {

void Scene::CursorKey(CursorStep step) {
    keyboardInUse_ = true;
    (void)cursor_.Move(step);
}

void Scene::Key(SceneKey key) {
    keyboardInUse_ = true;
    if (windows_.AnyOpen()) {
        WindowKey(key);
        return;
    }
    if (key == SceneKey::Space || key == SceneKey::Enter) {
        // Exactly what a press on the middle of the cell's face does.
        (void)board_.Press(FaceCentre(cursor_.Cell()));
    } else if (key == SceneKey::Escape) {
        (void)board_.DropSelection();
    }
}

void Scene::Shortcut(ButtonId topBarButton) {
    keyboardInUse_ = true;
    const auto topBar = TopBarButtons();
    if (std::any_of(topBar.begin(), topBar.end(),
                    [&](const Button& button) { return button.id == topBarButton; })) {
        (void)ActivateButton(topBarButton);
    }
}

FocusStop Scene::Focus() const {
    const std::optional<WindowKeys> keys = windows_.Keys();
    if (!keys) {
        return std::nullopt;
    }
    return focusGeneration_ == windows_.Generation() ? focus_ : keys->first;
}

void Scene::MoveFocus(int by) {
    const std::vector<FocusStop> order = windows_.Keys()->stops;
    const auto at = std::find(order.begin(), order.end(), Focus());
    const int size = static_cast<int>(order.size());
    const int index = at == order.end() ? 0 : static_cast<int>(at - order.begin());
    focus_ = order[static_cast<std::size_t>((index + by + size) % size)];
    focusGeneration_ = windows_.Generation();
}

void Scene::CloseOpenWindow() {
    std::visit(
        [this](const auto& window) {
            using W = std::decay_t<decltype(window)>;
            if constexpr (!std::is_same_v<W, std::monostate>) {
                HideWindow<W>();
            }
        },
        windows_.Current());
}

void Scene::WindowKey(SceneKey key) {
    const WindowKeys keys = *windows_.Keys();
    const FocusStop focus = Focus();
    // Option lines are no push buttons: Space toggles them and Enter passes them by.
    const auto isPushButton = [this](ButtonId id) {
        const std::vector<Button> buttons = windows_.Buttons();
        return std::any_of(buttons.begin(), buttons.end(), [id](const Button& button) {
            return button.id == id && std::holds_alternative<FlatHexagon>(button.area);
        });
    };
    switch (key) {
    case SceneKey::Tab:
        MoveFocus(1);
        return;
    case SceneKey::BackTab:
        MoveFocus(-1);
        return;
    case SceneKey::Space:
        // The name field takes its own blanks; a button or line is pressed.
        if (focus) {
            (void)ActivateButton(*focus);
        }
        return;
    case SceneKey::Enter:
        (void)ActivateButton(focus && isPushButton(*focus) ? *focus : keys.enter);
        return;
    case SceneKey::Escape:
        if (keys.escape) {
            (void)ActivateButton(*keys.escape);
        } else {
            CloseOpenWindow();
        }
        return;
    }
}

} // namespace hexhive
