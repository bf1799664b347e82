#pragma once
// The score save window's name field as the player types in it: a line edit laid
// over the scene's field. It shows only what the scene keeps (8-bit text without
// tabs or line breaks) with the caret where the player left it, answers Enter and
// Escape as the window's Ok and Cancel, and passes Tab on to the player, which
// moves the window's focus mark on to Ok and Cancel and back to the field.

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
    // Tab goes to the player as a key (no other widget is a stop of the window).
    bool focusNextPrevChild(bool next) override;
};

} // namespace hexhive
