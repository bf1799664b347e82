#include "host/TForm1.h"

#include "channel/CommandChannel.h"
#include "host/EightBitText.h"
#include "host/HexagonShape.h"
#include "host/MoviePlayer.h"
#include "host/PointerState.h"
#include "scores/ScoreCommands.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <array>
#include <string_view>

namespace hexhive {
namespace {

constexpr int kDragIntervalMs = 50;
const QColor kSilver(192, 192, 192);

// Wayland lets no program shape or move its own window.
bool WindowSystemIsWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

TForm1::TForm1() {
    setObjectName("Form1");
    setWindowTitle("HexHive");
    setWindowFlag(Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, kSilver);
    setPalette(background);
    if (WindowSystemIsWayland()) {
        setAttribute(Qt::WA_TranslucentBackground);
    }

    SWF = new MoviePlayer(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SWF);
    connect(
        SWF, &MoviePlayer::FSCommand, this,
        [this](const QString& command, const QString& args) { SWFFSCommand(SWF, command, args); });

    TimerDrag = new QTimer(this);
    TimerDrag->setInterval(kDragIntervalMs);
    connect(TimerDrag, &QTimer::timeout, this, &TForm1::TimerDragTimer);

    FormCreate();
    SWF->Play();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
    ShapeWindow(false);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TForm1::FormShow() {
    SWF->Repaint();
}

void TForm1::SWFFSCommand(QObject*, const QString& command, const QString& args) {
    struct Row {
        std::string_view name;
        void (TForm1::*action)(const std::string&);
    };
    // Names compare byte for byte, case and blanks included.
    static constexpr std::array<Row, 6> table = {{
        {channel::kExit, &TForm1::CommandExit},
        {channel::kPaint, &TForm1::CommandPaint},
        {channel::kSmall, &TForm1::CommandSmall},
        {channel::kDown, &TForm1::CommandDown},
        {channel::kStartDrag, &TForm1::CommandStartDrag},
        {channel::kEndDrag, &TForm1::CommandEndDrag},
    }};
    const std::string name = ToEightBit(command);
    const std::string argument = ToEightBit(args);
    // "score", "getscore" and "names" go to the score store, which writes its answer
    // into the scene; each builds its own table from "table.dat" and the built-in key.
    const auto setVariable = [this](const std::string& path, const std::string& value) {
        SWF->SetVariable(path, value);
    };
    if (RunScoreCommand(ScoreStore{}, name, argument, setVariable)) {
        return;
    }
    for (const Row& row : table) {
        if (name == row.name) {
            (this->*row.action)(argument);
            return;
        }
    }
}

void TForm1::CommandExit(const std::string&) {
    close();
}

void TForm1::CommandPaint(const std::string&) {
    SWF->Repaint();
}

void TForm1::CommandSmall(const std::string&) {
    small_ = !small_;
    ShapeWindow(small_);
    SWF->setFocus();
}

void TForm1::CommandDown(const std::string&) {
    showMinimized();
}

void TForm1::CommandStartDrag(const std::string&) {
    if (WindowSystemIsWayland()) {
        if (QWindow* window = windowHandle()) {
            window->startSystemMove();
        }
        return;
    }
    dragOffset_.setX(QCursor::pos().x() - x());
    dragOffset_.setY(QCursor::pos().y() - y());
    dragging_ = true;
    TimerDrag->start();
}

void TForm1::CommandEndDrag(const std::string&) {
    dragging_ = false;
    TimerDrag->stop();
}

void TForm1::TimerDragTimer() {
    if (!dragging_) {
        return;
    }
    if (!IsLeftButtonDown()) {
        TimerDrag->stop();
        dragging_ = false;
        return;
    }
    // Two moves, as the window followed the pointer in steps: first across, then down.
    move(QCursor::pos().x() - dragOffset_.x(), y());
    move(x(), QCursor::pos().y() - dragOffset_.y());
}

void TForm1::ShapeWindow(bool small) {
    const QScreen* display = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    const int screenHeight = display->geometry().height();
    const int screenWidth = display->geometry().width();

    SWF->hide();
    setFixedWidth(HexagonWidth(screenHeight, small));
    setFixedHeight(HexagonHeight(width()));
    const PixelPoint origin = CentredOrigin(screenWidth, screenHeight, width(), height());
    move(display->geometry().x() + origin.x, display->geometry().y() + origin.y);

    QPolygon outline;
    for (const PixelPoint& vertex : HexagonVertices(width(), height())) {
        outline << QPoint(vertex.x, vertex.y);
    }
    if (WindowSystemIsWayland()) {
        SWF->SetTransparentOutside(outline);
    } else {
        setMask(QRegion(outline, Qt::WindingFill));
    }
    SWF->show();
}

} // namespace hexhive
