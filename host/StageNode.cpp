/*
 * Answers an accessibility client's questions about one part of the stage by switching on the
 * node's kind and looking its number up in the live scene. Most queries pass isValid() first,
 * because the port may be read only while the widget exists and a window node stands for a single
 * opening. Parents and children come from NodeFor() on demand, so the nodes store no links to each
 * other. StageRect() works in stage units and rect() turns the result into screen coordinates.
 * Presses travel the other way: doAction() hands them to the port's RunInput() instead of touching
 * the scene itself.
 */
#include "host/StageNode.h"

#include "host/NameFieldAccessible.h"
#include "host/StageAccessible.h"
#include "host/StagePort.h"
#include "screens/art/StagePainter.h"

#include <QLineEdit>
#include <QWindow>

#include <algorithm>

namespace hexhive {

StageNode::StageNode(StagePort* port, NodeKind kind, int index, unsigned opening)
    : port_(port), widget_(&port->widget()), kind_(kind), index_(index), opening_(opening) {}

// The widget is tested before anything else because reading the scene goes through the port, which
// may be gone once the widget is.
bool StageNode::isValid() const {
    if (widget_.isNull()) {
        return false;
    }
    const Scene& scene = port_->scene();
    switch (kind_) {
    case NodeKind::Dialog:
        // Both tests are needed: a closed window fails the first, and a node kept from an earlier
        // opening fails the second even though some window is open.
        return scene.Windows().AnyOpen() && scene.Windows().Generation() == opening_;
    case NodeKind::DialogItem:
        return scene.Windows().Generation() == opening_ &&
               DialogItemAt(DialogEntries(scene), index_).has_value();
    case NodeKind::News:
        return NewsText(port_, index_).has_value();
    default:
        return true;
    }
}

QWindow* StageNode::window() const {
    return widget_ ? widget_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* StageNode::childAt(int x, int y) const {
    // The point is in screen coordinates, as rect() is. Where boxes overlap, the child earlier in
    // order wins.
    for (int i = 0; i < childCount(); ++i) {
        QAccessibleInterface* candidate = child(i);
        if (candidate != nullptr && candidate->rect().contains(x, y)) {
            return candidate;
        }
    }
    return nullptr;
}

QAccessibleInterface* StageNode::parent() const {
    switch (kind_) {
    case NodeKind::Cell:
        return NodeFor(port_, NodeKind::Board, 0);
    case NodeKind::DialogItem:
        return NodeFor(port_, NodeKind::Dialog, 0);
    default:
        return QAccessible::queryAccessibleInterface(widget_.data());
    }
}

QAccessibleInterface* StageNode::child(int index) const {
    // An invalid node and the kinds without children have a count of 0, so they stop here; past
    // this point the node is a valid board or window.
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    if (kind_ == NodeKind::Board) {
        // The child's position is not its cell number: ReadingOrder() translates one into the
        // other, and the node is registered under the cell number.
        return NodeFor(port_, NodeKind::Cell, ReadingOrder()[static_cast<std::size_t>(index)]);
    }
    const std::vector<DialogEntry> entries = DialogEntries(port_->scene());
    const auto position = static_cast<std::size_t>(index);
    if (entries.at(position).role == QAccessible::EditableText) {
        // The line edit the player types in, with its caret and text.
        if (QWidget* field = NameFieldOf(port_->widget()); field != nullptr && field->isVisible()) {
            return QAccessible::queryAccessibleInterface(field);
        }
    }
    // The node is registered under its key, not its position, so a button keeps the same object
    // when rows are inserted above it.
    return NodeFor(port_, NodeKind::DialogItem, DialogItemKey(entries, position));
}

int StageNode::childCount() const {
    if (!isValid()) {
        return 0;
    }
    if (kind_ == NodeKind::Board) {
        return NumCells;
    }
    if (kind_ == NodeKind::Dialog) {
        return static_cast<int>(DialogEntries(port_->scene()).size());
    }
    return 0;
}

// Comparing pointers works because NodeFor() returns the same registered object each time it is
// asked for the same kind, number and opening.
int StageNode::indexOfChild(const QAccessibleInterface* child) const {
    for (int i = 0; i < childCount(); ++i) {
        if (this->child(i) == child) {
            return i;
        }
    }
    return -1;
}

QString StageNode::text(QAccessible::Text t) const {
    if (!isValid()) {
        return {};
    }
    const Scene& scene = port_->scene();
    switch (kind_) {
    case NodeKind::TopBar:
        return t == QAccessible::Name          ? QString::fromLatin1(TopBarEntry().name)
               : t == QAccessible::Description ? QString::fromLatin1(TopBarEntry().bubble)
                                               : QString();
    case NodeKind::Score:
        if (t == QAccessible::Name) {
            // With a score text of "120" the name reads "Score: 120" while the value is the bare
            // "120".
            return QStringLiteral("Score: ") + FromScene(scene.Root().stScore);
        }
        return t == QAccessible::Value ? FromScene(scene.Root().stScore) : QString();
    case NodeKind::Level:
        return t == QAccessible::Name || t == QAccessible::Value ? FromScene(scene.stLevel())
                                                                 : QString();
    case NodeKind::Board:
        // Nine rows of five to nine cells: no table of rows and columns.
        return t == QAccessible::Name ? QStringLiteral("Board, rows A to I") : QString();
    case NodeKind::Cell:
        return t == QAccessible::Name ? CellName() : QString();
    case NodeKind::Dialog:
        return t == QAccessible::Name          ? DialogName(scene)
               : t == QAccessible::Description ? DialogDescription(scene)
                                               : QString();
    case NodeKind::DialogItem:
        return DialogItemText(t);
    case NodeKind::News:
        return t == QAccessible::Name ? NewsText(port_, index_).value_or(QString()) : QString();
    }
    return {};
}

QString StageNode::CellName() const {
    const Cell& cell = port_->scene().Board().cell(index_);
    // Kind 0 stands for an empty cell, and is used both when the cell is not marked as a ball and
    // when it has no ball object.
    const int kind = cell.isBall && cell.Ball ? cell.Ball->kind : 0;
    return CellAccessibleName(kind, index_);
}

QString StageNode::DialogItemText(QAccessible::Text t) const {
    const DialogEntry entry = Entry();
    if (t == QAccessible::Name) {
        // The edit field's entry carries the typed text in its name, so that text is given out as
        // the value and a fixed label takes its place as the name.
        return entry.role == QAccessible::EditableText ? QStringLiteral("Name") : entry.name;
    }
    return t == QAccessible::Value && entry.role == QAccessible::EditableText ? entry.name
                                                                              : QString();
}

DialogEntry StageNode::Entry() const {
    const std::vector<DialogEntry> entries = DialogEntries(port_->scene());
    const auto at = DialogItemAt(entries, index_);
    // An item that has left the list yields an entry with no role, text or button, so callers need
    // not check for it themselves.
    return at ? entries[*at] : DialogEntry{QAccessible::NoRole, {}, std::nullopt};
}

Rect StageNode::StageRect() const {
    const Scene& scene = port_->scene();
    switch (kind_) {
    case NodeKind::TopBar:
        return ButtonRect(scene, TopBarEntry().id).value_or(Rect{});
    case NodeKind::Score:
        return Rect{379, 564, 126, 38};
    case NodeKind::Level:
        return Rect{179, 576, 135, 25};
    case NodeKind::Board:
        return BoardRectToStage({-292, -258}, {292, 264});
    case NodeKind::Cell: {
        const Point at = CellPosition(index_);
        // CellPosition() gives the middle of the cell, so half a face is taken off and added on
        // each side.
        return BoardRectToStage({at.x - kFaceWidth / 2, at.y - kFaceHeight / 2},
                                {at.x + kFaceWidth / 2, at.y + kFaceHeight / 2});
    }
    case NodeKind::Dialog:
        return DialogRect(scene);
    case NodeKind::News: // beside the score, which it often tells
        // Same top and height as the score, starting at the level's left edge, 179, and ending at
        // the score's right edge: 179 + 326 = 379 + 126 = 505.
        return Rect{179, 564, 326, 38};
    case NodeKind::DialogItem: {
        const DialogEntry entry = Entry();
        if (entry.role == QAccessible::EditableText) {
            return scene.NameFieldRect().value_or(DialogRect(scene));
        }
        return entry.button ? ButtonRect(scene, *entry.button).value_or(DialogRect(scene))
                            : DialogRect(scene);
    }
    }
    return {};
}

QRect StageNode::rect() const {
    if (!isValid()) {
        return {};
    }
    const Rect stage = StageRect();
    // The transform is built from the widget's present size, so the answer stays right after a
    // resize.
    const QRectF widget = StagePainter::StageToTarget(widget_->rect())
                              .mapRect(QRectF(stage.left, stage.top, stage.width, stage.height));
    return QRect(widget_->mapToGlobal(widget.topLeft().toPoint()), widget.size().toSize());
}

QAccessible::Role StageNode::role() const {
    switch (kind_) {
    case NodeKind::TopBar:
        return QAccessible::Button;
    case NodeKind::Score:
    case NodeKind::Level:
        return QAccessible::StaticText;
    case NodeKind::Board:
        return QAccessible::List;
    case NodeKind::Cell:
        return QAccessible::ListItem;
    case NodeKind::Dialog:
        return QAccessible::Dialog;
    case NodeKind::News:
        return QAccessible::Notification;
    case NodeKind::DialogItem:
        // The one role that depends on the scene, hence the validity check here alone.
        return isValid() ? Entry().role : QAccessible::NoRole;
    }
    return QAccessible::NoRole;
}

QAccessible::State StageNode::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const Scene& scene = port_->scene();
    switch (kind_) {
    case NodeKind::TopBar:
        state.focusable = true;
        state.pressed = scene.ButtonState(TopBarEntry().id) == ButtonVisual::Down;
        break;
    case NodeKind::Score:
    case NodeKind::Level:
        state.readOnly = true;
        break;
    case NodeKind::Cell:
        state.focusable = true;
        state.selectable = true;
        // While a window is open the cursor cell gives up the focus, which AddDialogItemState()
        // then reports on the window's items.
        state.focused = !scene.Windows().AnyOpen() && scene.CursorCell() == index_;
        state.selected = scene.Board().vars().Checked == index_;
        break;
    case NodeKind::Dialog:
        state.modal = true;
        break;
    case NodeKind::News:
        state.readOnly = true;
        break;
    case NodeKind::DialogItem:
        AddDialogItemState(state);
        break;
    case NodeKind::Board:
        break;
    }
    return state;
}

void StageNode::AddDialogItemState(QAccessible::State& state) const {
    const Scene& scene = port_->scene();
    const DialogEntry entry = Entry();
    if (entry.role == QAccessible::StaticText) {
        state.readOnly = true;
        return;
    }
    state.focusable = true;
    state.focused = scene.Focus() == entry.button;
    // Testing entry.button first keeps an entry without a button from matching an empty Enter key.
    state.defaultButton = entry.button && entry.button == scene.Windows().Keys()->enter;
}

void* StageNode::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ActionInterface && !actionNames().isEmpty()) {
        // The cast matters: the class has two bases, and the caller reads the void pointer as the
        // action interface, whose address differs from that of the node.
        return static_cast<QAccessibleActionInterface*>(this);
    }
    return nullptr;
}

QStringList StageNode::actionNames() const {
    if (kind_ == NodeKind::TopBar || kind_ == NodeKind::Cell) {
        return {pressAction()};
    }
    if (kind_ == NodeKind::DialogItem && isValid() && Entry().button) {
        return {pressAction()};
    }
    return {};
}

void StageNode::doAction(const QString& action) {
    if (action != pressAction() || !isValid()) {
        return;
    }
    if (kind_ == NodeKind::TopBar) {
        const ButtonId id = TopBarEntry().id;
        port_->RunInput([id](Scene& scene) { (void)scene.ActivateButton(id); });
    } else if (kind_ == NodeKind::Cell) {
        const int k = index_;
        // The cursor must be on the cell before Space is sent, since the key carries no cell. Both
        // go in one input, so no frame falls between them.
        port_->RunInput([k](Scene& scene) {
            scene.PlaceCursor(k);
            scene.Key(SceneKey::Space);
        });
    } else if (kind_ == NodeKind::DialogItem) {
        const auto button = Entry().button;
        if (button) {
            // The button is copied into the input rather than looked up inside it, as the press
            // may close the window this item belongs to.
            port_->RunInput([id = *button](Scene& scene) { (void)scene.ActivateButton(id); });
        }
    }
}

const TopBarText& StageNode::TopBarEntry() const {
    // Clamping keeps the lookup inside the seven entries: -1 gives entry 0 and 9 gives entry 6.
    return kTopBar[static_cast<std::size_t>(std::clamp(index_, 0, 6))];
}

} // namespace hexhive
