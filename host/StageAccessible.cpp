#include "host/StageAccessible.h"

#include "host/NameField.h"
#include "host/NameFieldAccessible.h"
#include "host/StageContent.h"
#include "host/StageNodes.h"
#include "host/StagePort.h"

#include <QAccessibleWidget>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <deque>
#include <map>
#include <utility>
#include <vector>

namespace hexhive {

namespace {

// The announcements of a stage, each an object of its own under a serial number
// that keeps its words: a screen reader that reads one a while after it
// appeared finds its words, never those of the next. The last few are the
// stage's children; older ones leave the list but stay readable, as the bus's
// clients may still hold them (this Qt tells of a removed child without its
// place, which those clients then take for another child).
struct StageNews {
    std::deque<std::pair<int, QString>> kept;
    std::vector<QString> said; // by serial number
    int next = 0;
};
constexpr std::size_t kKeptNews = 8;

std::map<const StagePort*, StageNews>& NewsOfStages() {
    static std::map<const StagePort*, StageNews> news;
    return news;
}

int KeptNewsCount(const StagePort* port) {
    const auto found = NewsOfStages().find(port);
    return found == NewsOfStages().end() ? 0 : static_cast<int>(found->second.kept.size());
}

// The player widget: the top bar, the two displays, the board and the open window.
class PlayerAccessible final : public QAccessibleWidget {
  public:
    explicit PlayerAccessible(StagePort* port)
        : QAccessibleWidget(&port->widget(), QAccessible::Client, QStringLiteral("Game")),
          port_(port) {}
    ~PlayerAccessible() override {
        ForgetNodes(port_);
        NewsOfStages().erase(port_);
    }
    int childCount() const override {
        return kFixedChildren + (port_->scene().Windows().AnyOpen() ? 1 : 0) + KeptNewsCount(port_);
    }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        if (index < static_cast<int>(kTopBar.size())) {
            return NodeFor(port_, NodeKind::TopBar, index);
        }
        switch (index - static_cast<int>(kTopBar.size())) {
        case 0:
            return NodeFor(port_, NodeKind::Score, 0);
        case 1:
            return NodeFor(port_, NodeKind::Level, 0);
        case 2:
            return NodeFor(port_, NodeKind::Board, 0);
        default:
            break;
        }
        int news = index - kFixedChildren;
        if (port_->scene().Windows().AnyOpen()) {
            if (news == 0) {
                return NodeFor(port_, NodeKind::Dialog, 0);
            }
            --news;
        }
        const auto& kept = NewsOfStages()[port_].kept;
        return NodeFor(port_, NodeKind::News, kept.at(static_cast<std::size_t>(news)).first);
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
        const Scene& scene = port_->scene();
        if (!scene.Windows().AnyOpen()) {
            return NodeFor(port_, NodeKind::Cell, scene.CursorCell());
        }
        QAccessibleInterface* dialog = NodeFor(port_, NodeKind::Dialog, 0);
        for (int i = 0; i < dialog->childCount(); ++i) {
            if (dialog->child(i)->state().focused) {
                return dialog->child(i);
            }
        }
        return dialog;
    }

  private:
    static constexpr int kFixedChildren = static_cast<int>(kTopBar.size()) + 3;
    StagePort* port_;
};

bool HoldsStage(const QObject* object) {
    const QObjectList& children = object->children();
    return std::any_of(children.begin(), children.end(),
                       [](QObject* child) { return dynamic_cast<StagePort*>(child) != nullptr; });
}

QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (auto* port = dynamic_cast<StagePort*>(object)) {
        return new PlayerAccessible(port);
    }
    if (auto* field = qobject_cast<NameField*>(object)) {
        return new NameFieldAccessible(field);
    }
    // The frameless main window is still the program's window, named by its title.
    if (object->isWidgetType() && static_cast<QWidget*>(object)->isWindow() && HoldsStage(object)) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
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

// A display's new text: its name and its value changed.
void AnnounceValue(QAccessibleInterface* node, const QString& value) {
    Announce(node, QAccessible::NameChanged);
    QAccessibleValueChangeEvent event(node, value);
    Send(&event);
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

QString News(const StagePort* port) {
    const auto found = NewsOfStages().find(port);
    return found == NewsOfStages().end() || found->second.kept.empty()
               ? QString()
               : found->second.kept.back().second;
}

std::optional<QString> NewsText(const StagePort* port, int serial) {
    const auto found = NewsOfStages().find(port);
    if (found == NewsOfStages().end()) {
        return std::nullopt;
    }
    const std::vector<QString>& said = found->second.said;
    if (serial < 0 || serial >= static_cast<int>(said.size())) {
        return std::nullopt;
    }
    return said[static_cast<std::size_t>(serial)];
}

void StageAnnouncer::Say(const QString& text) {
    StageNews& news = NewsOfStages()[&port_];
    if (news.kept.size() >= kKeptNews) {
        news.kept.pop_front();
    }
    const int serial = news.next++;
    news.kept.emplace_back(serial, text);
    news.said.push_back(text);
    QAccessibleInterface* node = NodeFor(&port_, NodeKind::News, serial);
    Announce(node, QAccessible::ObjectCreated);
    Announce(node, QAccessible::ObjectShow);
}

// The last window's objects go, and the new window's come, each told on its own:
// a reorder of the whole stage reaches screen readers in a form they drop.
void StageAnnouncer::ChangeWindow(const Scene& scene, unsigned lastOpening) {
    StagePort* port = &port_;
    ForgetOlderWindowNodes(port, lastOpening, window_);
    // The last window's go once the press that closed it has returned.
    QTimer::singleShot(0, &port_.widget(),
                       [port, now = window_] { ForgetOlderWindowNodes(port, now, now); });
    if (scene.Windows().AnyOpen()) {
        QAccessibleInterface* dialog = NodeFor(port, NodeKind::Dialog, 0);
        Announce(dialog, QAccessible::ObjectCreated);
        Announce(dialog, QAccessible::DialogStart);
    }
}

void StageAnnouncer::Update(const std::vector<std::string>& said) {
    for (const std::string& sentence : said) {
        held_ << FromScene(sentence);
    }
    // Nothing is said before the window is first active: a screen reader listens
    // to the window it is in, and would miss the first start's words.
    const QWidget* window = port_.widget().window();
    heard_ = heard_ || (window != nullptr && window->isActiveWindow());
    if (heard_ && !held_.isEmpty()) {
        QString text;
        for (const QString& sentence : std::exchange(held_, {})) {
            const bool ended = text.isEmpty() || text.endsWith(QLatin1Char('.')) ||
                               text.endsWith(QLatin1Char('?')) || text.endsWith(QLatin1Char('!'));
            text += text.isEmpty()
                        ? sentence
                        : (ended ? QStringLiteral(" ") : QStringLiteral(". ")) + sentence;
        }
        Say(text);
    }
    Follow(port_.scene());
}

void StageAnnouncer::Follow(const Scene& scene) {
    const bool first = !known_;
    known_ = true;
    const bool scoreChanged = scene.Root().stScore != score_;
    const bool levelChanged = scene.stLevel() != level_;
    const bool cursorChanged =
        scene.CursorCell() != cursor_ || scene.KeyboardInUse() != cursorShown_;
    const bool windowChanged = scene.Windows().Generation() != window_;
    const unsigned lastOpening = window_;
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
    StagePort* port = &port_;
    if (scoreChanged) {
        AnnounceValue(NodeFor(port, NodeKind::Score, 0), FromScene(score_));
    }
    if (levelChanged) {
        AnnounceValue(NodeFor(port, NodeKind::Level, 0), FromScene(level_));
    }
    if (windowChanged) {
        ChangeWindow(scene, lastOpening);
    }
    if ((cursorChanged || windowChanged || focusChanged) && scene.KeyboardInUse()) {
        QAccessibleInterface* focused =
            QAccessible::queryAccessibleInterface(&port_.widget())->focusChild();
        // A widget with the keys (the name field) has had Qt tell of its focus.
        const auto* widget = focused != nullptr && focused->object() != nullptr
                                 ? qobject_cast<QWidget*>(focused->object())
                                 : nullptr;
        if (widget == nullptr || !widget->hasFocus()) {
            Announce(focused, QAccessible::Focus);
        }
    }
}

} // namespace hexhive
