#pragma once
// What a window is given by the scene while it is open (the option state, the
// board, the command channel) and what it gives back.

#include "game/RootState.h"
#include "screens/SceneServices.h"

#include <string>
#include <string_view>

namespace hexhive {

enum class SetVariableOutcome {
    Written,       // the field now holds the value
    WindowNotOpen, // the path names a field of a window that is not open: nothing changes
    UnknownPath,   // no such text field in the scene
};

// What a release on a window's button did to the window itself.
enum class AfterRelease {
    StaysOpen,
    Removed, // the button removed its own window: no Hide operation and no "paint"
};

class WindowServices {
  public:
    virtual ~WindowServices() = default;

    [[nodiscard]] virtual RootState& RootVariables() = 0;
    // The root's level display at the bottom of the screen.
    virtual void SetLevelDisplay(std::string_view text) = 0;
    // The board's Init: a new game at once.
    virtual void NewGame() = 0;
    // The selected ball halts on Stand; the selection stays.
    virtual void StandSelectedBall() = 0;
    virtual void Send(std::string_view name, std::string_view argument = {}) = 0;
    [[nodiscard]] virtual CalendarDate Today() = 0;
    virtual void OpenAddress(std::string_view address) = 0;
    // Something the player should hear said, such as an option's new setting.
    virtual void Announce(std::string_view text) = 0;
    // The colour marks on or off; the host keeps the setting.
    virtual void ToggleColourMarks() = 0;
    // The record kept with a result of the score table, or "" when it has none.
    [[nodiscard]] virtual std::string ResultRecord(int /*opLevel*/, std::string_view /*date*/,
                                                   std::string_view /*name*/,
                                                   std::string_view /*score*/) {
        return {};
    }
};

} // namespace hexhive
