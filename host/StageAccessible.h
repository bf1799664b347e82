#pragma once
// The stage is one widget to Qt; this tells assistive technology what it shows: the
// top bar's buttons, the score and level displays, the board as a table of cells
// (the keyboard cursor's cell focused) and the open window as a dialog.

#include "screens/windows/WindowKeys.h"

#include <QAccessible>

#include <optional>
#include <string>

namespace hexhive {

class StagePort;

// Makes Qt ask these files for the accessible interface of a widget that is a
// StagePort, and of the window that holds it. Idempotent.
void InstallStageAccessibility();

// Where the stage's announcements go: Qt's accessibility bridge (nullptr, the
// default), or a recorder of a test, which sees them even where no bridge runs.
using AnnouncementSink = void (*)(QAccessibleEvent* event);
void SetAnnouncementSink(AnnouncementSink sink);

// Tells assistive technology what changed since the last look: the score, the level,
// the cursor's cell and the open window.
class StageAnnouncer {
  public:
    explicit StageAnnouncer(StagePort& port) : port_(port) {}
    void Update();

  private:
    StagePort& port_;
    std::string score_;
    std::string level_;
    int cursor_ = -1;
    bool cursorShown_ = false;
    unsigned window_ = 0;
    FocusStop focus_;
    bool known_ = false;
};

} // namespace hexhive
