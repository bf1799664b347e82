#pragma once
// A line of a dialog that a screen reader speaks as it appears: each new text is
// a new label shown in the old one's place, seen by assistive technology as a
// notification with that text, so that a prompt, a refusal or a confirmation is
// heard without moving the focus to it.

#include <QLabel>

class QBoxLayout;

namespace hexhive {

class SpokenLine final : public QLabel {
    Q_OBJECT
  public:
    SpokenLine(const QString& text, QWidget* parent);

    // Puts `text` in place of `line`, in its layout, and returns the new line.
    [[nodiscard]] static SpokenLine* Say(SpokenLine* line, const QString& text);
};

} // namespace hexhive
