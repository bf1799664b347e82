#pragma once
// The base of every node the stage shows to assistive technology: the tree, texts,
// place, role, state and press action of each kind, read from the scene each time.

#include "host/StageContent.h"
#include "host/StageNodes.h"

#include <QAccessible>
#include <QPointer>
#include <QWidget>

namespace hexhive {

class StagePort;

// One thing the stage shows, found again by its kind and number whenever it is asked
// about, so it always answers from the scene as it is now.
class StageNode : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    // `opening`: the opening of the window a window or item node belongs to.
    StageNode(StagePort* port, NodeKind kind, int index, unsigned opening = 0);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  protected:
    [[nodiscard]] const TopBarText& TopBarEntry() const;
    [[nodiscard]] DialogEntry Entry() const;
    [[nodiscard]] Rect StageRect() const;
    [[nodiscard]] QString CellName() const;
    [[nodiscard]] QString DialogItemText(QAccessible::Text t) const;
    void AddDialogItemState(QAccessible::State& state) const;

    // The port is read only while its widget stands.
    StagePort* port_;
    QPointer<QWidget> widget_;
    NodeKind kind_;
    int index_;
    unsigned opening_;
};

} // namespace hexhive
