#include "host/StageNodes.h"

#include "host/StageNode.h"

#include "host/StageContent.h"
#include "host/StagePort.h"

#include <map>
#include <tuple>

namespace hexhive {

namespace {

class BoardNode final : public StageNode, public QAccessibleTableInterface {
  public:
    explicit BoardNode(StagePort* port) : StageNode(port, NodeKind::Board, 0) {}
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                   : StageNode::interface_cast(type);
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
        return NodeFor(port_, NodeKind::Cell, cells[static_cast<std::size_t>(column)]);
    }
    int selectedCellCount() const override { return static_cast<int>(selectedCells().size()); }
    QList<QAccessibleInterface*> selectedCells() const override {
        if (!isValid() || port_->scene().Board().vars().Checked == kNoCell) {
            return {};
        }
        return {NodeFor(port_, NodeKind::Cell, port_->scene().Board().vars().Checked)};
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

class CellNode final : public StageNode, public QAccessibleTableCellInterface {
  public:
    CellNode(StagePort* port, int k) : StageNode(port, NodeKind::Cell, k) {}
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : StageNode::interface_cast(type);
    }
    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return Layout().column[static_cast<std::size_t>(index_)]; }
    int rowIndex() const override { return Layout().row[static_cast<std::size_t>(index_)]; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return NodeFor(port_, NodeKind::Board, 0); }
};

// The registered nodes of each player; Qt's cache owns them.
std::map<std::tuple<const StagePort*, NodeKind, int>, QAccessible::Id>& Registry() {
    static std::map<std::tuple<const StagePort*, NodeKind, int>, QAccessible::Id> registry;
    return registry;
}

} // namespace

QAccessibleInterface* NodeFor(StagePort* port, NodeKind kind, int index) {
    if (port == nullptr) {
        return nullptr;
    }
    const auto key = std::make_tuple(static_cast<const StagePort*>(port), kind, index);
    auto& registry = Registry();
    if (const auto found = registry.find(key); found != registry.end()) {
        return QAccessible::accessibleInterface(found->second);
    }
    QAccessibleInterface* node = nullptr;
    if (kind == NodeKind::Board) {
        node = new BoardNode(port);
    } else if (kind == NodeKind::Cell) {
        node = new CellNode(port, index);
    } else {
        node = new StageNode(port, kind, index);
    }
    registry[key] = QAccessible::registerAccessibleInterface(node);
    return node;
}

void ForgetNodes(const StagePort* port) {
    auto& registry = Registry();
    for (auto it = registry.begin(); it != registry.end();) {
        if (std::get<0>(it->first) == port) {
            QAccessible::deleteAccessibleInterface(it->second);
            it = registry.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace hexhive
