/*
 * Passes buttons, keys, releases and host writes on to whichever window open_ holds. It is a
 * variant whose std::monostate alternative means no window, so each visit handles that case apart.
 * Writes go the other way: the instance name picks the window type first, and then that type must
 * be the one open.
 */
#include "screens/windows/WindowLayer.h"

#include "channel/CommandChannel.h"

namespace hexhive {

std::vector<Button> WindowLayer::Buttons() const {
    return std::visit(
        [](const auto& window) -> std::vector<Button> {
            // The branch must be chosen at compile time, because the lambda is instantiated for
            // std::monostate too, which has no Buttons to call.
            if constexpr (std::is_same_v<std::decay_t<decltype(window)>, std::monostate>) {
                return {};
            } else {
                return window.Buttons();
            }
        },
        open_);
}

std::optional<WindowKeys> WindowLayer::Keys() const {
    return std::visit(
        [](const auto& window) -> std::optional<WindowKeys> {
            if constexpr (std::is_same_v<std::decay_t<decltype(window)>, std::monostate>) {
                return std::nullopt;
            } else {
                return window.Keys();
            }
        },
        open_);
}

void WindowLayer::Release(ButtonId id, WindowServices& scene) {
    // Taken before the visit, since the action may change open_ while it runs and the old index
    // could not be read afterwards.
    const std::size_t before = open_.index();
    const AfterRelease after = std::visit(
        [&](auto& window) {
            if constexpr (std::is_same_v<std::decay_t<decltype(window)>, std::monostate>) {
                // With no window open a release does nothing: StaysOpen keeps Remove from being
                // called.
                return AfterRelease::StaysOpen;
            } else {
                return window.Release(id, scene);
            }
        },
        open_);
    // The button's action may have replaced its window by another (a new game that
    // ends at once); only the window that ran the action removes itself.
    if (after == AfterRelease::Removed && open_.index() == before) {
        Remove();
    }
}

template <class W>
SetVariableOutcome WindowLayer::WriteField(std::string_view field, std::string_view value) {
    // The name is checked before the window is looked up, so a misspelt field gives UnknownPath
    // whether or not the window is open, and WindowNotOpen implies a valid field. It also keeps
    // unknown names away from the Write methods that treat their last field as the default.
    if (!W::IsField(field)) {
        return SetVariableOutcome::UnknownPath;
    }
    W* window = Get<W>();
    if (window == nullptr) {
        return SetVariableOutcome::WindowNotOpen;
    }
    window->Write(field, value);
    return SetVariableOutcome::Written;
}

SetVariableOutcome WindowLayer::Write(std::string_view instance, std::string_view field,
                                      std::string_view value) {
    if (instance == channel::kScoreTableWindow) {
        return WriteField<ScoreTableWindow>(field, value);
    }
    if (instance == channel::kScoreSaveWindow) {
        return WriteField<ScoreSaveWindow>(field, value);
    }
    if (instance == channel::kOptionsWindow) {
        return WriteField<OptionsWindow>(field, value);
    }
    return SetVariableOutcome::UnknownPath;
}

} // namespace hexhive
