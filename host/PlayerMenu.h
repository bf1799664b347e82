#pragma once
// The player's context menu: the seven top-bar commands with their shortcuts, the
// colour marks and the key list. Its actions live on the player widget too, so the
// shortcuts work while the menu is closed.

#include "screens/Buttons.h"

#include <QObject>

#include <array>

class QAction;
class QMenu;
class QPoint;

namespace hexhive {

class StagePort;

class PlayerMenu final : public QObject {
    Q_OBJECT
  public:
    explicit PlayerMenu(StagePort& port);
    ~PlayerMenu() override;

    void Popup(const QPoint& globalPosition);
    [[nodiscard]] QMenu* Menu() const { return menu_; }
    // Triggering it toggles the marks.
    [[nodiscard]] QAction* MarksAction() const { return marks_; }
    // In a window of its own, closed by Escape.
    void ShowKeys();

  private:
    StagePort& port_;
    QMenu* menu_ = nullptr;
    QAction* marks_ = nullptr;
};

// The list of keys as the "Keys" item shows it, one key a line.
[[nodiscard]] QString KeyListText();

} // namespace hexhive
