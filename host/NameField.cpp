#include "host/NameField.h"

#include "screens/text/EightBitText.h"
#include "screens/windows/ScoreSaveWindow.h"

#include <QKeyEvent>
#include <QValidator>

namespace hexhive {
namespace {

// Turns the typed text into what the scene will keep, at once and in place, so the
// line edit never has to be reset from the scene (which would move the caret).
// A character the score table's code page cannot hold is left out, not changed
// into another, so that the field shows the name exactly as it will be stored.
class KeptNameValidator final : public QValidator {
  public:
    KeptNameValidator(NameField* field) : QValidator(field), field_(field) {}

    State validate(QString& input, int& pos) const override {
        bool leftOut = false;
        const QString kept = Kept(input, leftOut);
        if (kept != input) {
            // Each character maps to at most one, so the caret keeps its place among
            // the characters before it.
            bool ignored = false;
            pos = static_cast<int>(Kept(input.left(pos), ignored).size());
            input = kept;
        }
        if (leftOut) {
            emit field_->CharactersLeftOut();
        }
        return Acceptable;
    }

  private:
    static QString Kept(const QString& text, bool& leftOut) {
        QString storable;
        for (const char32_t c : text.toUcs4()) {
            const QString one = QString::fromUcs4(&c, 1);
            if (c != U'?' && ToEightBit(one) == "?") {
                leftOut = true;
            } else {
                storable += one;
            }
        }
        return FromEightBit(KeptName(ToEightBit(storable)));
    }

    NameField* field_;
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
