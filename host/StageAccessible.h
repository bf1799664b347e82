#pragma once
// The stage is one widget to Qt; this tells assistive technology what it shows: the
// top bar's buttons, the score and level displays, the board as a table of cells
// (the keyboard cursor's cell focused) and the open window as a dialog.

#include "screens/windows/WindowKeys.h"

#include <QAccessible>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace hexhive {

class Scene;
class StagePort;

// Makes Qt ask these files for the accessible interface of a widget that is a
// StagePort, and of the window that holds it. Idempotent.
void InstallStageAccessibility();

// Where the stage's announcements go: Qt's accessibility bridge (nullptr, the
// default), or a recorder of a test, which sees them even where no bridge runs.
using AnnouncementSink = void (*)(QAccessibleEvent* event);
void SetAnnouncementSink(AnnouncementSink sink);

// Tells assistive technology what changed since the last look: the score, the level,
// the cursor's cell and the open window, after saying what the scene announced.
//
// Each announcement is a notification object of its own that shows with its
// words and keeps them: screen readers on this desktop speak a notification as
// it appears, and read its name a moment later. (A change of name or
// description would do for the focused object, but this Qt sends such changes
// without the new text.) What the scene says in one step is one notification.
class StageAnnouncer {
  public:
    explicit StageAnnouncer(StagePort& port) : port_(port) {}
    void Update(const std::vector<std::string>& said);

  private:
    void Say(const QString& text);
    // What changed on the stage since the last look.
    void Follow(const Scene& scene);
    void ChangeWindow(const Scene& scene, unsigned lastOpening);

    StagePort& port_;
    // Words waiting for the window to be active the first time.
    QStringList held_;
    bool heard_ = false;
    std::string score_;
    std::string level_;
    int cursor_ = -1;
    bool cursorShown_ = false;
    unsigned window_ = 0;
    FocusStop focus_;
    bool known_ = false;
};

// The latest announcement of the stage, empty before the first.
[[nodiscard]] QString News(const StagePort* port);
// The words of the announcement with this serial number, while it is kept.
[[nodiscard]] std::optional<QString> NewsText(const StagePort* port, int serial);

} // namespace hexhive
