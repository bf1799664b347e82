#include "host/StageAccessible.h"

#include "host/MoviePlayer.h"
#include "host/StageContent.h"
#include "host/StageNodes.h"
#include "host/TForm1.h"

#include <QAccessibleWidget>

namespace hexhive {

namespace {

// The player widget: the top bar, the two displays, the board and the open window.
class PlayerAccessible final : public QAccessibleWidget {
  public:
    explicit PlayerAccessible(MoviePlayer* player)
        : QAccessibleWidget(player, QAccessible::Client, QStringLiteral("Game")), player_(player) {}
    ~PlayerAccessible() override { ForgetNodes(player_); }
    int childCount() const override {
        return kFixedChildren + (player_->scene().Windows().AnyOpen() ? 1 : 0);
    }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        if (index < static_cast<int>(kTopBar.size())) {
            return NodeFor(player_, NodeKind::TopBar, index);
        }
        switch (index - static_cast<int>(kTopBar.size())) {
        case 0:
            return NodeFor(player_, NodeKind::Score, 0);
        case 1:
            return NodeFor(player_, NodeKind::Level, 0);
        case 2:
            return NodeFor(player_, NodeKind::Board, 0);
        default:
            return NodeFor(player_, NodeKind::Dialog, 0);
        }
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i) {
            if (this->child(i) == child) {
                return i;
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // The open window and the top bar lie above the board.
        for (int i = childCount() - 1; i >= 0; --i) {
            QAccessibleInterface* candidate = child(i);
            if (candidate->rect().contains(x, y)) {
                QAccessibleInterface* inner = candidate->childAt(x, y);
                return inner != nullptr ? inner : candidate;
            }
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const Scene& scene = player_->scene();
        if (!scene.Windows().AnyOpen()) {
            return NodeFor(player_, NodeKind::Cell, scene.CursorCell());
        }
        QAccessibleInterface* dialog = NodeFor(player_, NodeKind::Dialog, 0);
        for (int i = 0; i < dialog->childCount(); ++i) {
            if (dialog->child(i)->state().focused) {
                return dialog->child(i);
            }
        }
        return dialog;
    }

  private:
    static constexpr int kFixedChildren = static_cast<int>(kTopBar.size()) + 3;
    MoviePlayer* player_;
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (auto* player = qobject_cast<MoviePlayer*>(object)) {
        return new PlayerAccessible(player);
    }
    // The frameless main window is still the program's window, named by its title.
    if (auto* form = qobject_cast<TForm1*>(object)) {
        return new QAccessibleWidget(form, QAccessible::Window);
    }
    return nullptr;
}

AnnouncementSink sink = nullptr;

void Send(QAccessibleEvent* event) {
    if (sink != nullptr) {
        sink(event);
    } else {
        QAccessible::updateAccessibility(event);
    }
}

void Announce(QAccessibleInterface* node, QAccessible::Event type) {
    if (node != nullptr) {
        QAccessibleEvent event(node, type);
        Send(&event);
    }
}

} // namespace
void SetAnnouncementSink(AnnouncementSink newSink) {
    sink = newSink;
}

void InstallStageAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)installed;
}

void StageAnnouncer::Update() {
    const Scene& scene = player_.scene();
    const bool first = !known_;
    known_ = true;
    const bool scoreChanged = scene.Root().stScore != score_;
    const bool levelChanged = scene.stLevel() != level_;
    const bool cursorChanged =
        scene.CursorCell() != cursor_ || scene.KeyboardInUse() != cursorShown_;
    const bool windowChanged = scene.Windows().Generation() != window_;
    const bool focusChanged = scene.Focus() != focus_;
    focus_ = scene.Focus();
    score_ = scene.Root().stScore;
    level_ = scene.stLevel();
    cursor_ = scene.CursorCell();
    cursorShown_ = scene.KeyboardInUse();
    window_ = scene.Windows().Generation();
    if (first) {
        return;
    }
    MoviePlayer* player = &player_;
    if (scoreChanged) {
        QAccessibleInterface* node = NodeFor(player, NodeKind::Score, 0);
        Announce(node, QAccessible::NameChanged);
        QAccessibleValueChangeEvent value(node, FromScene(score_));
        Send(&value);
    }
    if (levelChanged) {
        QAccessibleInterface* node = NodeFor(player, NodeKind::Level, 0);
        Announce(node, QAccessible::NameChanged);
        QAccessibleValueChangeEvent value(node, FromScene(level_));
        Send(&value);
    }
    if (windowChanged) {
        Announce(QAccessible::queryAccessibleInterface(player), QAccessible::ObjectReorder);
        if (scene.Windows().AnyOpen()) {
            Announce(NodeFor(player, NodeKind::Dialog, 0), QAccessible::DialogStart);
        }
    }
    if ((cursorChanged || windowChanged || focusChanged) && scene.KeyboardInUse()) {
        Announce(QAccessible::queryAccessibleInterface(player)->focusChild(), QAccessible::Focus);
    }
}

} // namespace hexhive
