#pragma once
// Every button of the scene: which ones exist, where their hit areas are, and the
// up/over/down state that a press, a release and the pointer give them.

#include "screens/Geometry.h"

#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace hexhive {

enum class ButtonId {
    // Top bar, left group then right group.
    New,
    Scores,
    Options,
    Help,
    Size,
    Hide,
    Exit,
    // Options window.
    OptionsSound,
    OptionsLevel,
    OptionsAutoClear,
    OptionsOk,
    // Exit window.
    ExitOk,
    ExitCancel,
    // Help window.
    HelpPlay,
    HelpMarks,
    HelpKeys,
    // Score save window.
    ScoreSaveOk,
    ScoreSaveCancel,
    // Score table window.
    ScoreTableClose,
    ScoreTablePublish,
};

enum class ButtonVisual {
    Up,   // the pointer is elsewhere
    Over, // the pointer is over it and no button holds a press
    Down, // it holds the press and the pointer is over it
};

// A button of one of the pop-up windows rather than of the top bar.
[[nodiscard]] bool IsWindowButton(ButtonId id);

using HitArea = std::variant<FlatHexagon, Rect>;

struct Button {
    ButtonId id;
    HitArea area;                // in stage coordinates
    std::string_view label = {}; // a window button's label
    [[nodiscard]] bool Contains(Point stage) const;
};

// The seven buttons of the top bar, in stage coordinates.
[[nodiscard]] std::span<const Button> TopBarButtons();

// A window button: a hexagon of 103 x 89 window units at the given scale, centred at
// a place given in window (board) units, carrying its label.
[[nodiscard]] Button WindowButton(ButtonId id, std::string_view label, Point centre,
                                  double scale = 0.5);
// An option line of the options window: its hit rectangle around the line's origin.
[[nodiscard]] Button OptionLineButton(ButtonId id, Point origin);

// The look of every button at one moment, from a single hit test of the pointer.
class ButtonLooks {
  public:
    ButtonLooks(std::optional<ButtonId> underPointer, std::optional<ButtonId> pressed)
        : underPointer_(underPointer), pressed_(pressed) {}
    [[nodiscard]] ButtonVisual Of(ButtonId id) const;

  private:
    std::optional<ButtonId> underPointer_;
    std::optional<ButtonId> pressed_;
};

// Tracks which button holds the press and where the pointer is. Buttons are passed in
// topmost first; a point over several belongs to the first.
class ButtonTracker {
  public:
    void Press(std::span<const Button> buttons, Point stage);
    // The button to act on: the one that took the press, when the release is over it.
    [[nodiscard]] std::optional<ButtonId> Release(std::span<const Button> buttons, Point stage);
    void Move(Point stage) { pointer_ = stage; }
    // The pointer is over no button at all: it left the window.
    void Leave() { pointer_.reset(); }
    // The press became something else (a drag of the window): its release acts on nothing.
    void CancelPress() { pressed_.reset(); }

    [[nodiscard]] ButtonVisual Visual(std::span<const Button> buttons, ButtonId id) const;
    [[nodiscard]] ButtonLooks Looks(std::span<const Button> buttons) const;

  private:
    std::optional<ButtonId> pressed_;
    std::optional<Point> pointer_;
};

[[nodiscard]] std::optional<ButtonId> ButtonAt(std::span<const Button> buttons, Point stage);

} // namespace hexhive
