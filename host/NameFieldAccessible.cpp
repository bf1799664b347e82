/*
 * Presents the name line edit to Qt's accessibility framework as an editable text. Reads of text,
 * caret, selection and geometry go straight to the QLineEdit, so no copy of its state is kept
 * here. Deleting and inserting both end in replaceText, which edits through the field's own insert
 * and then emits textEdited, the signal that carries the name into the scene. In the accessibility
 * tree the field hangs under the open window's dialog node, although its widget parent is the
 * player.
 */
#include "host/NameFieldAccessible.h"

#include "host/StageNodes.h"
#include "host/StagePort.h"
#include "screens/Scene.h"

#include <QFontMetrics>
#include <QLineEdit>

#include <algorithm>

namespace hexhive {

// Finds the field by its object name among the player's direct children, so renaming or nesting it
// would hide it from this lookup.
QLineEdit* NameFieldOf(QWidget& player) {
    return player.findChild<QLineEdit*>(QStringLiteral("stName"), Qt::FindDirectChildrenOnly);
}

NameFieldAccessible::NameFieldAccessible(QLineEdit* field)
    : QAccessibleWidget(field, QAccessible::EditableText) {}

// The cast holds because the constructor accepts nothing but a QLineEdit.
QLineEdit* NameFieldAccessible::Field() const {
    return static_cast<QLineEdit*>(widget());
}

QAccessibleInterface* NameFieldAccessible::parent() const {
    // Inside the score save window's dialog, as it is drawn.
    auto* port = dynamic_cast<StagePort*>(widget()->parentWidget());
    // The cast gives null when the parent widget is no StagePort; then, or with no window open,
    // the ordinary widget parent is reported.
    if (port != nullptr && port->scene().Windows().AnyOpen()) {
        return NodeFor(port, NodeKind::Dialog, 0);
    }
    return QAccessibleWidget::parent();
}

QString NameFieldAccessible::text(QAccessible::Text t) const {
    switch (t) {
    case QAccessible::Name:
        return QStringLiteral("Your name");
    case QAccessible::Description:
        return QStringLiteral("Input your name here:");
    case QAccessible::Value:
        return Field()->text();
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State NameFieldAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.selectableText = true;
    state.focusable = true;
    state.focused = Field()->hasFocus();
    return state;
}

// Each text interface is a separate base class at its own address within the object, so the
// pointer must be cast to that base before it becomes a void*.
void* NameFieldAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    if (type == QAccessible::EditableTextInterface) {
        return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

void NameFieldAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // A line edit has at most one selection, so index 0 is the one that can exist; another index,
    // or no selection, yields 0 and 0.
    if (selectionIndex == 0 && Field()->hasSelectedText()) {
        *startOffset = Field()->selectionStart();
        *endOffset = *startOffset + static_cast<int>(Field()->selectedText().size());
    }
}

int NameFieldAccessible::selectionCount() const {
    return Field()->hasSelectedText() ? 1 : 0;
}

// With room for a single selection, adding one replaces the current one.
void NameFieldAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void NameFieldAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) {
        Field()->deselect();
    }
}

void NameFieldAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0) {
        // QLineEdit wants a length, not an end: offsets 2 and 5 become start 2, length 3.
        Field()->setSelection(startOffset, endOffset - startOffset);
    }
}

int NameFieldAccessible::cursorPosition() const {
    return Field()->cursorPosition();
}

void NameFieldAccessible::setCursorPosition(int position) {
    Field()->setCursorPosition(position);
}

QString NameFieldAccessible::text(int startOffset, int endOffset) const {
    if (startOffset > endOffset) {
        return {};
    }
    return Field()->text().mid(startOffset, endOffset - startOffset);
}

int NameFieldAccessible::characterCount() const {
    return static_cast<int>(Field()->text().size());
}

QRect NameFieldAccessible::characterRect(int offset) const {
    // The field's text starts at its left edge: it has no frame and is left-aligned.
    const QString text = Field()->text();
    const QFontMetrics metrics(Field()->font());
    const QRect contents = Field()->contentsRect();
    const int left = metrics.horizontalAdvance(text.left(offset));
    // At the end of the text there is no character to measure, so a strip one pixel wide marks
    // where the caret stands: offset 4 in a four-letter name.
    const int width = offset < text.size() ? metrics.horizontalAdvance(text.at(offset)) : 1;
    const QRect local(contents.left() + left, contents.top(), width, contents.height());
    return QRect(Field()->mapToGlobal(local.topLeft()), local.size());
}

int NameFieldAccessible::offsetAtPoint(const QPoint& point) const {
    return Field()->cursorPositionAt(Field()->mapFromGlobal(point));
}

QString NameFieldAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = offset;
    // No formatting is reported: the attributes are empty and the run starts and ends at the
    // offset asked for.
    return {};
}

void NameFieldAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, QString());
}

void NameFieldAccessible::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

void NameFieldAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    // As if typed, so that the window keeps what the field shows.
    QLineEdit* field = Field();
    const int length = static_cast<int>(field->text().size());
    // Offsets are forced into the text and into order. With five characters, 3 to 9 becomes 3 to
    // 5, and 4 to 2 becomes 4 to 4, a plain insertion.
    startOffset = std::clamp(startOffset, 0, length);
    endOffset = std::clamp(endOffset, startOffset, length);
    field->setSelection(startOffset, endOffset - startOffset);
    // Replaces the selected range, and the field's validator may drop characters, so the signal
    // below sends the text read back from the field rather than the one passed in.
    field->insert(text);
    emit field->textEdited(field->text());
}

} // namespace hexhive
