#include "host/StageNodes.h"

#include "host/MoviePlayer.h"
#include "host/StageContent.h"

#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <map>
#include <tuple>

namespace hexhive {

namespace {

// One thing the stage shows, found again by its kind and number whenever it is asked
// about, so it always answers from the scene as it is now.
class Node : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    Node(MoviePlayer* player, NodeKind kind, int index)
        : player_(player), kind_(kind), index_(index) {}

    bool isValid() const override {
        if (player_.isNull()) {
            return false;
        }
        const Scene& scene = player_->scene();
        switch (kind_) {
        case NodeKind::Dialog:
            return scene.Windows().AnyOpen();
        case NodeKind::DialogItem:
            return index_ < static_cast<int>(DialogEntries(scene).size());
        default:
            return true;
        }
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return player_ ? player_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* candidate = child(i);
            if (candidate != nullptr && candidate->rect().contains(x, y)) {
                return candidate;
            }
        }
        return nullptr;
    }
    QAccessibleInterface* parent() const override {
        switch (kind_) {
        case NodeKind::Cell:
            return NodeFor(player_, NodeKind::Board, 0);
        case NodeKind::DialogItem:
            return NodeFor(player_, NodeKind::Dialog, 0);
        default:
            return QAccessible::queryAccessibleInterface(player_.data());
        }
    }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        if (kind_ == NodeKind::Board) {
            return NodeFor(player_, NodeKind::Cell,
                           ReadingOrder()[static_cast<std::size_t>(index)]);
        }
        return NodeFor(player_, NodeKind::DialogItem, index);
    }
    int childCount() const override {
        if (!isValid()) {
            return 0;
        }
        if (kind_ == NodeKind::Board) {
            return NumCells;
        }
        if (kind_ == NodeKind::Dialog) {
            return static_cast<int>(DialogEntries(player_->scene()).size());
        }
        return 0;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i) {
            if (this->child(i) == child) {
                return i;
            }
        }
        return -1;
    }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) {
            return {};
        }
        const Scene& scene = player_->scene();
        switch (kind_) {
        case NodeKind::TopBar:
            return t == QAccessible::Name          ? QString::fromLatin1(TopBarEntry().name)
                   : t == QAccessible::Description ? QString::fromLatin1(TopBarEntry().bubble)
                                                   : QString();
        case NodeKind::Score:
            if (t == QAccessible::Name) {
                return QStringLiteral("Score: ") + FromScene(scene.Root().stScore);
            }
            return t == QAccessible::Value ? FromScene(scene.Root().stScore) : QString();
        case NodeKind::Level:
            return t == QAccessible::Name || t == QAccessible::Value ? FromScene(scene.stLevel())
                                                                     : QString();
        case NodeKind::Board:
            return t == QAccessible::Name ? QStringLiteral("Board") : QString();
        case NodeKind::Cell: {
            if (t != QAccessible::Name) {
                return {};
            }
            const Cell& cell = scene.Board().cell(index_);
            const int kind = cell.isBall && cell.Ball ? cell.Ball->kind : 0;
            return CellAccessibleName(kind, Layout().row[static_cast<std::size_t>(index_)] + 1,
                                      Layout().column[static_cast<std::size_t>(index_)] + 1);
        }
        case NodeKind::Dialog:
            return t == QAccessible::Name ? DialogName(scene) : QString();
        case NodeKind::DialogItem: {
            const DialogEntry entry = DialogEntries(scene)[static_cast<std::size_t>(index_)];
            if (t == QAccessible::Name) {
                return entry.role == QAccessible::EditableText ? QStringLiteral("Name")
                                                               : entry.name;
            }
            return t == QAccessible::Value && entry.role == QAccessible::EditableText ? entry.name
                                                                                      : QString();
        }
        }
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        const Scene& scene = player_->scene();
        Rect stage;
        switch (kind_) {
        case NodeKind::TopBar:
            stage = ButtonRect(scene, TopBarEntry().id).value_or(Rect{});
            break;
        case NodeKind::Score:
            stage = Rect{379, 564, 126, 38};
            break;
        case NodeKind::Level:
            stage = Rect{179, 576, 135, 25};
            break;
        case NodeKind::Board:
            stage = BoardRectToStage({-292, -258}, {292, 264});
            break;
        case NodeKind::Cell: {
            const Point at = CellPosition(index_);
            stage = BoardRectToStage({at.x - kFaceWidth / 2, at.y - kFaceHeight / 2},
                                     {at.x + kFaceWidth / 2, at.y + kFaceHeight / 2});
            break;
        }
        case NodeKind::Dialog:
            stage = DialogRect(scene);
            break;
        case NodeKind::DialogItem: {
            const DialogEntry entry = DialogEntries(scene)[static_cast<std::size_t>(index_)];
            if (entry.role == QAccessible::EditableText) {
                stage = scene.NameFieldRect().value_or(DialogRect(scene));
            } else {
                stage = entry.button ? ButtonRect(scene, *entry.button).value_or(DialogRect(scene))
                                     : DialogRect(scene);
            }
            break;
        }
        }
        const QRectF widget =
            StagePainter::StageToTarget(player_->rect())
                .mapRect(QRectF(stage.left, stage.top, stage.width, stage.height));
        return QRect(player_->mapToGlobal(widget.topLeft().toPoint()), widget.size().toSize());
    }
    QAccessible::Role role() const override {
        switch (kind_) {
        case NodeKind::TopBar:
            return QAccessible::Button;
        case NodeKind::Score:
        case NodeKind::Level:
            return QAccessible::StaticText;
        case NodeKind::Board:
            return QAccessible::Table;
        case NodeKind::Cell:
            return QAccessible::Cell;
        case NodeKind::Dialog:
            return QAccessible::Dialog;
        case NodeKind::DialogItem:
            return isValid()
                       ? DialogEntries(player_->scene())[static_cast<std::size_t>(index_)].role
                       : QAccessible::NoRole;
        }
        return QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const Scene& scene = player_->scene();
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
            state.focused = !scene.Windows().AnyOpen() && scene.CursorCell() == index_;
            state.selected = scene.Board().vars().Checked == index_;
            break;
        case NodeKind::Dialog:
            state.modal = true;
            break;
        case NodeKind::DialogItem: {
            const DialogEntry entry = DialogEntries(scene)[static_cast<std::size_t>(index_)];
            if (entry.role == QAccessible::StaticText) {
                state.readOnly = true;
                break;
            }
            state.focusable = true;
            state.focused = scene.Focus() == entry.button;
            state.defaultButton = entry.button && entry.button == scene.Windows().Keys()->enter;
            break;
        }
        case NodeKind::Board:
            break;
        }
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface && !actionNames().isEmpty()) {
            return static_cast<QAccessibleActionInterface*>(this);
        }
        return nullptr;
    }

    QStringList actionNames() const override {
        if (kind_ == NodeKind::TopBar || kind_ == NodeKind::Cell) {
            return {pressAction()};
        }
        if (kind_ == NodeKind::DialogItem && isValid() &&
            DialogEntries(player_->scene())[static_cast<std::size_t>(index_)].button) {
            return {pressAction()};
        }
        return {};
    }
    void doAction(const QString& action) override {
        if (action != pressAction() || !isValid()) {
            return;
        }
        if (kind_ == NodeKind::TopBar) {
            const ButtonId id = TopBarEntry().id;
            player_->RunInput([id](Scene& scene) { (void)scene.ActivateButton(id); });
        } else if (kind_ == NodeKind::Cell) {
            const int k = index_;
            player_->RunInput([k](Scene& scene) {
                scene.PlaceCursor(k);
                scene.Key(SceneKey::Space);
            });
        } else if (kind_ == NodeKind::DialogItem) {
            const auto button =
                DialogEntries(player_->scene())[static_cast<std::size_t>(index_)].button;
            if (button) {
                player_->RunInput([id = *button](Scene& scene) { (void)scene.ActivateButton(id); });
            }
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  protected:
    [[nodiscard]] const TopBarText& TopBarEntry() const {
        return kTopBar[static_cast<std::size_t>(std::clamp(index_, 0, 6))];
    }

    QPointer<MoviePlayer> player_;
    NodeKind kind_;
    int index_;
};

class BoardNode final : public Node, public QAccessibleTableInterface {
  public:
    explicit BoardNode(MoviePlayer* player) : Node(player, NodeKind::Board, 0) {}
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                   : Node::interface_cast(type);
    }
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || row >= kBoardRows) {
            return nullptr;
        }
        const auto& cells = Layout().rows[static_cast<std::size_t>(row)];
        if (column < 0 || column >= static_cast<int>(cells.size())) {
            return nullptr;
        }
        return NodeFor(player_, NodeKind::Cell, cells[static_cast<std::size_t>(column)]);
    }
    int selectedCellCount() const override { return static_cast<int>(selectedCells().size()); }
    QList<QAccessibleInterface*> selectedCells() const override {
        if (!isValid() || player_->scene().Board().vars().Checked == kNoCell) {
            return {};
        }
        return {NodeFor(player_, NodeKind::Cell, player_->scene().Board().vars().Checked)};
    }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return kBoardRows; }
    int rowCount() const override { return kBoardRows; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}
};

class CellNode final : public Node, public QAccessibleTableCellInterface {
  public:
    CellNode(MoviePlayer* player, int k) : Node(player, NodeKind::Cell, k) {}
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : Node::interface_cast(type);
    }
    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return Layout().column[static_cast<std::size_t>(index_)]; }
    int rowIndex() const override { return Layout().row[static_cast<std::size_t>(index_)]; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return NodeFor(player_, NodeKind::Board, 0); }
};

// The registered nodes of each player; Qt's cache owns them.
std::map<std::tuple<const MoviePlayer*, NodeKind, int>, QAccessible::Id>& Registry() {
    static std::map<std::tuple<const MoviePlayer*, NodeKind, int>, QAccessible::Id> registry;
    return registry;
}

} // namespace

QAccessibleInterface* NodeFor(MoviePlayer* player, NodeKind kind, int index) {
    if (player == nullptr) {
        return nullptr;
    }
    const auto key = std::make_tuple(static_cast<const MoviePlayer*>(player), kind, index);
    auto& registry = Registry();
    if (const auto found = registry.find(key); found != registry.end()) {
        return QAccessible::accessibleInterface(found->second);
    }
    QAccessibleInterface* node = nullptr;
    if (kind == NodeKind::Board) {
        node = new BoardNode(player);
    } else if (kind == NodeKind::Cell) {
        node = new CellNode(player, index);
    } else {
        node = new Node(player, kind, index);
    }
    registry[key] = QAccessible::registerAccessibleInterface(node);
    return node;
}

void ForgetNodes(const MoviePlayer* player) {
    auto& registry = Registry();
    for (auto it = registry.begin(); it != registry.end();) {
        if (std::get<0>(it->first) == player) {
            QAccessible::deleteAccessibleInterface(it->second);
            it = registry.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace hexhive
