#include "host/StageAccessible.h"

#include "host/EightBitText.h"
#include "host/MoviePlayer.h"
#include "host/TForm1.h"
#include "screens/Geometry.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace hexhive {

namespace {

constexpr int kBoardRows = 9;

enum class NodeKind { TopBar, Score, Level, Board, Cell, Dialog, DialogItem };

// The board read as rows from the top, each from the west.
struct BoardLayout {
    std::array<std::vector<int>, kBoardRows> rows;
    std::array<int, NumCells> row{};
    std::array<int, NumCells> column{};
};

const BoardLayout& Layout() {
    static const BoardLayout layout = [] {
        BoardLayout built;
        for (int k = 0; k < NumCells; ++k) {
            const double offset = (CellPosition(k).y - CellPosition(0).y) / kRowStepY;
            const int row = static_cast<int>(std::lround(offset)) + kBoardRows / 2;
            built.rows[static_cast<std::size_t>(row)].push_back(k);
        }
        for (int row = 0; row < kBoardRows; ++row) {
            auto& cells = built.rows[static_cast<std::size_t>(row)];
            std::sort(cells.begin(), cells.end(),
                      [](int a, int b) { return CellPosition(a).x < CellPosition(b).x; });
            for (std::size_t column = 0; column < cells.size(); ++column) {
                built.row[static_cast<std::size_t>(cells[column])] = row;
                built.column[static_cast<std::size_t>(cells[column])] = static_cast<int>(column);
            }
        }
        return built;
    }();
    return layout;
}

// The top bar: what each button does, and its bubble.
struct TopBarText {
    ButtonId id;
    const char* name;
    const char* bubble;
};
constexpr std::array<TopBarText, 7> kTopBar{{
    {ButtonId::New, "New game", "New"},
    {ButtonId::Scores, "Score table", "Scores"},
    {ButtonId::Options, "Options", "Options"},
    {ButtonId::Help, "Help", "Help!"},
    {ButtonId::Size, "Window size", "Size"},
    {ButtonId::Hide, "Minimise", "Hide"},
    {ButtonId::Exit, "Exit", "Exit"},
}};

const char* const kColourNames[] = {"Blue",   "Red",        "Green",  "Maroon", "Violet",
                                    "Orange", "Light blue", "Yellow", "Black"};

QString FromScene(const std::string& text) {
    return FromEightBit(text);
}

// What the open window says and offers, in reading order.
struct DialogEntry {
    QAccessible::Role role;
    QString name;
    std::optional<ButtonId> button;
};

QString ButtonName(ButtonId id) {
    switch (id) {
    case ButtonId::ExitCancel:
    case ButtonId::ScoreSaveCancel:
        return QStringLiteral("Cancel");
    case ButtonId::HelpPlay:
        return QStringLiteral("Play");
    case ButtonId::ScoreTableClose:
        return QStringLiteral("Close");
    case ButtonId::ScoreTablePublish:
        return QStringLiteral("Publish");
    default:
        return QStringLiteral("Ok");
    }
}

std::vector<DialogEntry> DialogEntries(const Scene& scene) {
    std::vector<DialogEntry> entries;
    const auto text = [&](const QString& name) {
        entries.push_back({QAccessible::StaticText, name, std::nullopt});
    };
    const auto button = [&](ButtonId id, const QString& name) {
        entries.push_back({QAccessible::Button, name, id});
    };
    const WindowLayer& layer = scene.Windows();
    if (const auto* options = layer.Get<OptionsWindow>()) {
        text(QStringLiteral("Options:"));
        button(ButtonId::OptionsSound, FromScene(options->stSound));
        button(ButtonId::OptionsLevel, FromScene(options->stLevel));
        button(ButtonId::OptionsAutoClear, FromScene(options->stClear));
    } else if (layer.IsOpen<ExitWindow>()) {
        text(QStringLiteral("Do you really want to quit?"));
    } else if (layer.IsOpen<HelpWindow>()) {
        text(QStringLiteral("HexHive is a new puzzle game."));
        text(QStringLiteral(
            "Your goal  is to help Tazel clear the board from color balls. To move a ball, "
            "click on it and then on the destination cell; balls can only go through free "
            "cells. Try to score as many points as possible, the simple three and four-balls "
            "patterns will ease your task in dire situations."));
    } else if (const auto* save = layer.Get<ScoreSaveWindow>()) {
        text(QStringLiteral("Congratulations!"));
        text(FromScene(save->stYourScore));
        text(QStringLiteral("Input your name here:"));
        entries.push_back({QAccessible::EditableText, FromScene(save->Name()), std::nullopt});
    } else if (const auto* table = layer.Get<ScoreTableWindow>()) {
        text(QStringLiteral("Best results"));
        for (std::size_t i = 0; i < table->rows.size(); ++i) {
            const ScoreTableRow& row = table->rows[i];
            if (!row.stName.empty() || !row.stScore.empty()) {
                text(
                    QStringLiteral("%1. %2 %3 %4")
                        .arg(i + 1)
                        .arg(FromScene(row.stDate), FromScene(row.stName), FromScene(row.stScore)));
            }
        }
    }
    // The window's own hexagonal buttons, in the order Tab visits them.
    for (const FocusStop& stop : FocusOrder(layer.Current())) {
        if (stop && !IsOptionLine(*stop)) {
            button(*stop, ButtonName(*stop));
        }
    }
    return entries;
}

QString DialogName(const Scene& scene) {
    const WindowLayer& layer = scene.Windows();
    if (layer.IsOpen<OptionsWindow>()) {
        return QStringLiteral("Options");
    }
    if (layer.IsOpen<ExitWindow>()) {
        return QStringLiteral("Exit");
    }
    if (layer.IsOpen<HelpWindow>()) {
        return QStringLiteral("Help");
    }
    if (layer.IsOpen<ScoreSaveWindow>()) {
        return QStringLiteral("Save your score");
    }
    return QStringLiteral("Best results");
}

Rect DialogRect(const Scene& scene) {
    const WindowLayer& layer = scene.Windows();
    const double scale =
        layer.IsOpen<HelpWindow>() || layer.IsOpen<ScoreTableWindow>() ? 1.0 : 0.665;
    return BoardRectToStage({-305 * scale, -264.5 * scale}, {305 * scale, 264.5 * scale});
}

std::optional<Rect> ButtonRect(const Scene& scene, ButtonId id) {
    for (const Button& button : scene.ActiveButtons()) {
        if (button.id != id) {
            continue;
        }
        if (const auto* hexagon = std::get_if<FlatHexagon>(&button.area)) {
            return Rect{hexagon->centre.x - hexagon->width / 2,
                        hexagon->centre.y - hexagon->height / 2, hexagon->width, hexagon->height};
        }
        return std::get<Rect>(button.area);
    }
    return std::nullopt;
}

QAccessibleInterface* NodeFor(MoviePlayer* player, NodeKind kind, int index);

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
            state.defaultButton =
                entry.button && entry.button == DefaultButton(scene.Windows().Current());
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
            player_->RunInput([id](Scene& scene) { scene.Activate(id); });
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
                player_->RunInput([id = *button](Scene& scene) { scene.Activate(id); });
            }
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  protected:
    [[nodiscard]] const TopBarText& TopBarEntry() const {
        return kTopBar[static_cast<std::size_t>(std::clamp(index_, 0, 6))];
    }
    static const std::vector<int>& ReadingOrder() {
        static const std::vector<int> order = [] {
            std::vector<int> cells;
            for (const auto& row : Layout().rows) {
                cells.insert(cells.end(), row.begin(), row.end());
            }
            return cells;
        }();
        return order;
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

// The player widget: the top bar, the two displays, the board and the open window.
class PlayerAccessible final : public QAccessibleWidget {
  public:
    explicit PlayerAccessible(MoviePlayer* player)
        : QAccessibleWidget(player, QAccessible::Client, QStringLiteral("Game")), player_(player) {}
    ~PlayerAccessible() override {
        auto& registry = Registry();
        for (auto it = registry.begin(); it != registry.end();) {
            if (std::get<0>(it->first) == player_) {
                QAccessible::deleteAccessibleInterface(it->second);
                it = registry.erase(it);
            } else {
                ++it;
            }
        }
    }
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

QString CellAccessibleName(int kind, int row, int column) {
    const QString what = kind >= 1 && kind <= 9
                             ? QString::fromLatin1(kColourNames[kind - 1]) + QStringLiteral(" ball")
                             : QStringLiteral("Empty");
    return QStringLiteral("%1, row %2, column %3").arg(what).arg(row).arg(column);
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
