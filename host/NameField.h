#pragma once
// The score save window's name field as the player types in it: a line edit laid
// over the scene's field. It shows only what the scene keeps (characters of the
// score table's code page, without tabs or line breaks) with the caret where the player left it,
// answers Enter and Escape as the window's Ok and Cancel, and passes Tab on to the player, which
// moves the window's focus mark on to Ok and Cancel and back to the field. The
// keypad's keys and the keys still arriving from the game just played are never
// typed into it.

#include <QElapsedTimer>
#include <QLineEdit>

#include <chrono>

namespace hexhive {

class NameField final : public QLineEdit {
    Q_OBJECT
  public:
    explicit NameField(QWidget* parent);

    // How long the field ignores keys once it shows: keys the player pressed for
    // the board as the game ended are still on their way and are not a name.
    static void SetSettleTime(std::chrono::milliseconds time);

  signals:
    void Submitted(); // Enter
    void Cancelled(); // Escape
    // Typed or pasted characters the score table cannot hold were left out.
    void CharactersLeftOut();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Tab goes to the player as a key (no other widget is a stop of the window).
    bool focusNextPrevChild(bool next) override;

  private:
    [[nodiscard]] bool MeantForTheBoard(const QKeyEvent& event);

    QElapsedTimer shown_;
    bool fresh_ = false; // a key has been pressed anew since the field showed
};

} // namespace hexhive
