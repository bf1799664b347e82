#pragma once
// The exit window: Ok tells the host to close the program, Cancel goes back to
// the game where it was.

#include "screens/Buttons.h"
#include "screens/windows/WindowKeys.h"
#include "screens/windows/WindowServices.h"

#include <string_view>
#include <vector>

namespace hexhive {

struct ExitWindow {
    // The message's line break is a carriage return.
    static constexpr std::string_view kMessage = "Do you really\rwant to quit?";

    void Open(WindowServices& scene);
    [[nodiscard]] std::vector<Button> Buttons() const;
    AfterRelease Release(ButtonId id, WindowServices& scene);
    [[nodiscard]] static WindowKeys Keys();
};

} // namespace hexhive
