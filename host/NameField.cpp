#include "host/NameField.h"

#include "screens/text/EightBitText.h"
#include "screens/windows/ScoreSaveWindow.h"

#include <QKeyEvent>
#include <QValidator>

namespace hexhive {
namespace {

// Turns the typed text into what the scene will keep, at once and in place, so the
// line edit never has to be reset from the scene (which would move the caret).
class KeptNameValidator final : public QValidator {
  public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override {
        const QString kept = Kept(input);
        if (kept != input) {
            // Each character maps to at most one, so the caret keeps its place among
            // the characters before it.
            pos = static_cast<int>(Kept(input.left(pos)).size());
            input = kept;
        }
        return Acceptable;
    }

  private:
    static QString Kept(const QString& text) { return FromEightBit(KeptName(ToEightBit(text))); }
};

std::chrono::milliseconds settleTime{400};

} // namespace

void NameField::SetSettleTime(std::chrono::milliseconds time) {
    settleTime = time;
}

NameField::NameField(QWidget* parent) : QLineEdit(parent) {
    setValidator(new KeptNameValidator(this));
}

void NameField::showEvent(QShowEvent* event) {
    shown_.start();
    fresh_ = false;
    QLineEdit::showEvent(event);
}

bool NameField::MeantForTheBoard(const QKeyEvent& event) {
    if (event.modifiers().testFlag(Qt::KeypadModifier) && event.key() != Qt::Key_Enter) {
        return true; // the keypad walks the board
    }
    const bool settling = shown_.isValid() && shown_.elapsed() < settleTime.count();
    if (settling || (event.isAutoRepeat() && !fresh_)) {
        return true; // pressed, or held, before the window appeared
    }
    fresh_ = true;
    return false;
}

void NameField::keyPressEvent(QKeyEvent* event) {
    if (MeantForTheBoard(*event)) {
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        emit Submitted();
        return;
    case Qt::Key_Escape:
        event->accept();
        emit Cancelled();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

bool NameField::focusNextPrevChild(bool) {
    return false;
}

} // namespace hexhive
