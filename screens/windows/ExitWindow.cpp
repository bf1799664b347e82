/*
 * Runs the confirmation for quitting: opening it stands the selected ball, and a released button
 * either sends the host its commands or just dismisses the window.
 */
#include "screens/windows/ExitWindow.h"

#include "channel/CommandChannel.h"

namespace hexhive {

void ExitWindow::Open(WindowServices& scene) {
    scene.StandSelectedBall();
}

std::vector<Button> ExitWindow::Buttons() const {
    return {WindowButton(ButtonId::ExitOk, "Ok", {-63.95, 119.3}),
            WindowButton(ButtonId::ExitCancel, "Cancel", {64, 119.3})};
}

AfterRelease ExitWindow::Release(ButtonId id, WindowServices& scene) {
    // Ok sends two commands, kExit before kQuit; Cancel sends nothing, and an id that is neither
    // button leaves the window open.
    if (id == ButtonId::ExitOk) {
        scene.Send(channel::kExit);
        scene.Send(channel::kQuit);
        return AfterRelease::Removed;
    }
    return id == ButtonId::ExitCancel ? AfterRelease::Removed : AfterRelease::StaysOpen;
}

WindowKeys ExitWindow::Keys() {
    return {{ButtonId::ExitOk, ButtonId::ExitCancel},
            ButtonId::ExitOk,
            ButtonId::ExitOk,
            ButtonId::ExitCancel};
}

} // namespace hexhive
