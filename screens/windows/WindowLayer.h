#pragma once
// The board's child at the window depth: empty, or one of the five windows. The
// layer is one variant, so two windows can never be open at once, and it reaches
// the open window through one dispatch.

#include "screens/windows/ExitWindow.h"
#include "screens/windows/HelpWindow.h"
#include "screens/windows/OptionsWindow.h"
#include "screens/windows/ScoreSaveWindow.h"
#include "screens/windows/ScoreTableWindow.h"

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace hexhive {

using OpenWindow = std::variant<std::monostate, OptionsWindow, ExitWindow, HelpWindow,
                                ScoreSaveWindow, ScoreTableWindow>;

class WindowLayer {
  public:
    [[nodiscard]] bool AnyOpen() const { return !std::holds_alternative<std::monostate>(open_); }
    template <class W> [[nodiscard]] bool IsOpen() const {
        return std::holds_alternative<W>(open_);
    }
    template <class W> [[nodiscard]] W* Get() { return std::get_if<W>(&open_); }
    template <class W> [[nodiscard]] const W* Get() const { return std::get_if<W>(&open_); }
    [[nodiscard]] const OpenWindow& Current() const { return open_; }
    // Changes whenever a window is attached or removed, so that what belongs to one
    // opening of a window (the keyboard's focus) is not carried into the next.
    [[nodiscard]] unsigned Generation() const { return generation_; }

    // Attaching a window replaces whatever window was open; the old one is gone.
    template <class W> W& Attach(W window = {}) {
        ++generation_;
        return open_.template emplace<W>(std::move(window));
    }
    void Remove() {
        ++generation_;
        open_.emplace<std::monostate>();
    }

    // The open window's buttons, topmost first; none when no window is open.
    [[nodiscard]] std::vector<Button> Buttons() const;
    // The open window's keys; none when no window is open.
    [[nodiscard]] std::optional<WindowKeys> Keys() const;
    // A release on one of the open window's buttons; the window goes when the
    // button removes it.
    void Release(ButtonId id, WindowServices& scene);
    // The host's write of a field of the window with this instance name.
    SetVariableOutcome Write(std::string_view instance, std::string_view field,
                             std::string_view value);

  private:
    template <class W>
    SetVariableOutcome WriteField(std::string_view field, std::string_view value);

    OpenWindow open_;
    unsigned generation_ = 0;
};

} // namespace hexhive
