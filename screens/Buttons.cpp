/*
 * Defines where the buttons are and decides which one a press and release act on. The builders
 * convert window units to stage coordinates, so that ButtonAt can test stage points against top
 * bar and window buttons alike. ButtonTracker remembers the pressed button and the last pointer
 * position between events, and Looks condenses both into a ButtonLooks that answers for any
 * button.
 */
#include "screens/Buttons.h"

#include <array>

namespace hexhive {

namespace {

constexpr double kTopBarY = 17.35;
constexpr double kTopBarFaceWidth = 30.6;
constexpr double kTopBarFaceHeight = 26.6;
constexpr double kWindowButtonWidth = 103;
constexpr double kWindowButtonHeight = 89;

constexpr Button TopBarButton(ButtonId id, double x) {
    return {id, FlatHexagon{{x, kTopBarY}, kTopBarFaceWidth, kTopBarFaceHeight}};
}

const std::array<Button, 7> kTopBar{
    TopBarButton(ButtonId::New, 183.2),     TopBarButton(ButtonId::Scores, 215.9),
    TopBarButton(ButtonId::Options, 248.6), TopBarButton(ButtonId::Help, 280.9),
    TopBarButton(ButtonId::Size, 446.05),   TopBarButton(ButtonId::Hide, 477.55),
    TopBarButton(ButtonId::Exit, 509.65),
};

} // namespace

bool IsWindowButton(ButtonId id) {
    // Both groups are spelled out without a default, so a compiler that checks enum switches can
    // point out a new id that has not been sorted into either.
    switch (id) {
    case ButtonId::New:
    case ButtonId::Scores:
    case ButtonId::Options:
    case ButtonId::Help:
    case ButtonId::Size:
    case ButtonId::Hide:
    case ButtonId::Exit:
        return false;
    case ButtonId::OptionsSound:
    case ButtonId::OptionsLevel:
    case ButtonId::OptionsAutoClear:
    case ButtonId::OptionsOk:
    case ButtonId::ExitOk:
    case ButtonId::ExitCancel:
    case ButtonId::HelpPlay:
    case ButtonId::HelpMarks:
    case ButtonId::HelpKeys:
    case ButtonId::ScoreSaveOk:
    case ButtonId::ScoreSaveCancel:
    case ButtonId::ScoreTableClose:
    case ButtonId::ScoreTablePublish:
        return true;
    }
    return false;
}

bool Button::Contains(Point stage) const {
    // The generic lambda compiles for each shape in HitArea, so a shape added there needs a
    // Contains that takes a Point.
    return std::visit([stage](const auto& shape) { return shape.Contains(stage); }, area);
}

std::span<const Button> TopBarButtons() {
    return kTopBar;
}

Button WindowButton(ButtonId id, std::string_view label, Point centre, double scale) {
    const double boardWidth = kWindowButtonWidth * scale;
    const double boardHeight = kWindowButtonHeight * scale;
    // The centre is a position and goes through BoardToStage; width and height are lengths and are
    // only multiplied. At scale 0.5 the hexagon is 51.5 by 44.5 board units before kBoardScale.
    return {id,
            FlatHexagon{BoardToStage(centre), boardWidth * kBoardScale, boardHeight * kBoardScale},
            label};
}

Button OptionLineButton(ButtonId id, Point origin) {
    // The origin is not the middle of the area: the rectangle is 215 by 77 board units and reaches
    // further right and down than left and up.
    const Point topLeft{origin.x - 99.2, origin.y - 36.05};
    const Point bottomRight{origin.x + 115.8, origin.y + 40.95};
    return {id, BoardRectToStage(topLeft, bottomRight)};
}

std::optional<ButtonId> ButtonAt(std::span<const Button> buttons, Point stage) {
    for (const Button& button : buttons) {
        if (button.Contains(stage)) {
            return button.id;
        }
    }
    return std::nullopt;
}

void ButtonTracker::Press(std::span<const Button> buttons, Point stage) {
    pointer_ = stage;
    // A press beside all buttons stores nullopt, which also forgets any earlier press.
    pressed_ = ButtonAt(buttons, stage);
}

std::optional<ButtonId> ButtonTracker::Release(std::span<const Button> buttons, Point stage) {
    pointer_ = stage;
    const std::optional<ButtonId> pressed = pressed_;
    // The press ends here whether or not the release hits its button, so it cannot carry over to a
    // later release.
    pressed_.reset();
    if (pressed && ButtonAt(buttons, stage) == pressed) {
        return pressed;
    }
    return std::nullopt;
}

ButtonVisual ButtonTracker::Visual(std::span<const Button> buttons, ButtonId id) const {
    return Looks(buttons).Of(id);
}

ButtonLooks ButtonTracker::Looks(std::span<const Button> buttons) const {
    return {pointer_ ? ButtonAt(buttons, *pointer_) : std::nullopt, pressed_};
}

ButtonVisual ButtonLooks::Of(ButtonId id) const {
    // An empty underPointer_ differs from every id, so with the pointer gone all buttons are up,
    // even the pressed one.
    if (underPointer_ != id) {
        return ButtonVisual::Up;
    }
    if (pressed_ == id) {
        return ButtonVisual::Down;
    }
    // While another button holds the press, the one under the pointer does not light up.
    return pressed_ ? ButtonVisual::Up : ButtonVisual::Over;
}

} // namespace hexhive
