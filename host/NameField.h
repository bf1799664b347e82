#pragma once
// The score save window's name field as the player types in it: a line edit laid
// over the scene's field. It shows only what the scene keeps (8-bit text without
// tabs or line breaks) with the caret where the player left it, answers Enter and
// Escape as the window's Ok and Cancel, and keeps the focus on Tab.

#include <QLineEdit>

namespace hexhive {

class NameField final : public QLineEdit {
    Q_OBJECT
  public:
    explicit NameField(QWidget* parent);

  signals:
    void Submitted(); // Enter
    void Cancelled(); // Escape

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The field is the window's only stop for the keyboard: Tab leaves the focus here.
    bool focusNextPrevChild(bool next) override;
};

} // namespace hexhive
