/*
 * Builds the help window from several sprites, so that a small change does not touch the large
 * picture. The panel with its texts, points chart and face has a constant key, while the pupils
 * and the two option lines are items of their own. AddWindowItems adds the panel first, then what
 * lies over it, with underlines and focus marks as the scene's state asks. Positions are in board
 * units around the board's centre, except in the chart, which has its own smaller scale.
 * PupilOffset drives the eyes from the window's frame number, and HeldFaceFrames tells how long
 * they stay still.
 */
#include "screens/art/windows/HelpArt.h"

#include "game/BoardGeometry.h"
#include "screens/Scene.h"
#include "screens/art/ArtStyle.h"
#include "screens/art/BallArt.h"
#include "screens/art/BoardArt.h"
#include "screens/art/KeyboardArt.h"
#include "screens/art/Stamp.h"
#include "screens/art/SvgArt.h"
#include "screens/art/WindowArt.h"
#include "screens/windows/HelpWindow.h"

#include <QLinearGradient>
#include <QPainter>

#include <array>
#include <vector>

namespace hexhive::art {

namespace {

// Used for the face in the panel and for the pupils' sprite; both must share it or the eyes come
// apart.
const QPointF kFaceOrigin(45.45, 204.6);
const QPointF kChartOrigin(140.1, -9.1);
// Chart units to board units: the first column at -262 lands at 140.1 - 51.8, about 88.3.
constexpr double kChartScale = 0.1977;
const QPointF kGlance(-3, 2.85); // the whole glance, down and to the left
const QColor kHeadingColour(0x3C, 0x2D, 0xFF);
const QColor kGoalGreen(0x00, 0x99, 0x00);

void PaintSeparator(QPainter& painter) {
    // Centred on (3.45, -183.35), so it runs from -164.05 to 170.95.
    const QRectF line(3.45 - 335 / 2.0, -183.35 - 2, 335, 4);
    QLinearGradient fill(line.topLeft(), line.topRight());
    fill.setColorAt(0, QColor(0x00, 0x00, 0xFF));
    fill.setColorAt(0.5, Qt::white);
    fill.setColorAt(1, QColor(0x00, 0xCC, 0xFF));
    painter.fillRect(line, fill);
}

void PaintHeading(QPainter& painter) {
    const QFont title = Serif(24, true, true);
    const QFont rest = Serif(16, false, true);
    const QString first = QString::fromLatin1(kGameTitle);
    const QString second = QStringLiteral(" is a new puzzle game.");
    // The two parts have different fonts, so each is measured in its own and the sum is centred as
    // one line around x -73.
    const double width = QFontMetricsF(title).horizontalAdvance(first) +
                         QFontMetricsF(rest).horizontalAdvance(second);
    const double left = (-248 + 102) / 2.0 - width / 2;
    // Both parts stand on the title's baseline, although the second font is smaller.
    const double baseline = -155 + 2 + QFontMetricsF(title).ascent();
    painter.setPen(kHeadingColour);
    painter.setFont(title);
    painter.drawText(QPointF(left, baseline), first);
    painter.setFont(rest);
    painter.drawText(QPointF(left + QFontMetricsF(title).horizontalAdvance(first), baseline),
                     second);
}

void PaintGoal(QPainter& painter) {
    static const std::array<const char*, 5> kLines{
        "  is to help Tazel clear the board from color",
        "balls. To move a ball, click on it and then on the",
        "destination cell; balls can only go through free cells. Try",
        "to score as many points as possible, the simple three and",
        "four-balls patterns will ease your task in dire situations."};
    const QFont plain = Serif(15, false, true);
    const QFont bold = Serif(15, true, true);
    // Five lines share the height from -34 to 57, 18.2 for each, whatever the font's own line
    // spacing is.
    const double lineStep = (57 - -34) / 5.0;
    const double firstBaseline = -34 + QFontMetricsF(plain).ascent();
    painter.setPen(kGoalGreen);
    double x = -270;
    painter.setFont(plain);
    painter.drawText(QPointF(x, firstBaseline), QStringLiteral("Your "));
    // Each piece is measured in the font it was drawn with, so the next one starts where it ends.
    x += QFontMetricsF(plain).horizontalAdvance(QStringLiteral("Your "));
    painter.setFont(bold);
    painter.drawText(QPointF(x, firstBaseline), QStringLiteral("goal"));
    x += QFontMetricsF(bold).horizontalAdvance(QStringLiteral("goal"));
    painter.setFont(plain);
    for (std::size_t i = 0; i < kLines.size(); ++i) {
        // The first line goes on after the bold word; the others start at the left margin.
        const double left = i == 0 ? x : -270;
        painter.drawText(QPointF(left, firstBaseline + lineStep * static_cast<double>(i)),
                         QString::fromLatin1(kLines[i]));
    }
}

constexpr double kStepX = kRowStepX; // the board's own grid
constexpr double kStepY = kRowStepY;
constexpr double kLeft = -262; // the first cell of every line
constexpr double kChartBall = 40.5;

// Puts the balls side by side, from the first column to the right.
void AddLine(std::vector<ChartCell>& cells, double y, int count) {
    for (int i = 0; i < count; ++i) {
        cells.push_back({kLeft + kStepX * i, y, Pictured::Red});
    }
}

// Adds seven cells: the middle, its two neighbours in the row, and two each in the rows above and
// below, half a step to either side.
void AddRing(std::vector<ChartCell>& cells, double x, double y, Pictured middle) {
    cells.push_back({x, y, middle});
    const std::array<QPointF, 6> around{
        QPointF(kStepX, 0),  QPointF(kStepX / 2, kStepY),   QPointF(-kStepX / 2, kStepY),
        QPointF(-kStepX, 0), QPointF(-kStepX / 2, -kStepY), QPointF(kStepX / 2, -kStepY)};
    for (const QPointF& step : around) {
        cells.push_back({x + step.x(), y + step.y(), Pictured::Red});
    }
}

// The first row's three shapes stand a little looser than the board's rows: their
// cell rows run from top to bottom in two equal steps.
void AddFourBallShapes(std::vector<ChartCell>& cells, double top, double bottom) {
    // With top -499 and bottom -380 the step is 59.5 and the middle row lies at -439.5. The last
    // shape has only two rows, at -469.25 and -409.75.
    const double step = (bottom - top) / 2;
    const double mid = top + step;
    // A ball with neighbours at every second direction (east, south-west, north-west).
    for (const QPointF& p :
         {QPointF(-229.8, mid), QPointF(-165.4, mid), QPointF(-262, bottom), QPointF(-262, top)}) {
        cells.push_back({p.x(), p.y(), Pictured::Red});
    }
    // Two side by side with one above and one below between them.
    for (const QPointF& p :
         {QPointF(-70, mid), QPointF(-5.6, mid), QPointF(-37.8, top), QPointF(-37.8, bottom)}) {
        cells.push_back({p.x(), p.y(), Pictured::Red});
    }
    // Two pairs offset by half a cell.
    for (const QPointF& p : {QPointF(35, top + step / 2), QPointF(99.4, top + step / 2),
                             QPointF(67.2, top + 1.5 * step), QPointF(131.6, top + 1.5 * step)}) {
        cells.push_back({p.x(), p.y(), Pictured::Red});
    }
}

} // namespace

const std::vector<ChartCell>& ChartCells() {
    // Built on the first call and kept, so the returned reference stays valid and later calls cost
    // nothing.
    static const std::vector<ChartCell> cells = [] {
        std::vector<ChartCell> all;
        AddFourBallShapes(all, -499, -380);
        AddLine(all, -282, 5);
        // The middle stands one step in, so the ring's leftmost ball falls on the first column
        // like the lines' first balls.
        AddRing(all, kLeft + kStepX, -143.4, Pictured::Empty);
        AddLine(all, -3, 6);
        AddRing(all, kLeft + kStepX, 146.6, Pictured::Centre);
        AddLine(all, 301, 7);
        AddLine(all, 404, 8);
        AddLine(all, 511, 9);
        return all;
    }();
    return cells;
}

namespace {

// Every cell of the chart, then every ball of each kind, each stamped from one picture.
void PaintChartCells(QPainter& painter) {
    std::vector<QPointF> cells;
    std::vector<QPointF> red;
    std::vector<QPointF> centre;
    for (const ChartCell& cell : ChartCells()) {
        const QPointF at(cell.x, cell.y);
        // A cell is drawn for every entry, so the empty middle of a ring still shows its cell but
        // gets no ball.
        cells.push_back(at);
        if (cell.ball == Pictured::Red) {
            red.push_back(at);
        } else if (cell.ball == Pictured::Centre) {
            centre.push_back(at);
        }
    }
    // The cells go first, since the balls lie on top of them.
    Stamp(painter, kCellBox, PaintCellFace, cells);
    // One unit more than the ball's radius, 21.25 in all, so the edge is not cut off in the
    // stamped picture.
    const double radius = kChartBall / 2 + 1;
    const QRectF ballBox(-radius, -radius, 2 * radius, 2 * radius);
    // The ball painters work at the board's ball size; this brings it to 40.5 chart units.
    const double scale = kChartBall / kBallDiameter;
    Stamp(
        painter, ballBox,
        [scale](QPainter& p) {
            p.scale(scale, scale);
            PaintBall(p, 2);
        },
        red);
    Stamp(
        painter, ballBox,
        [scale](QPainter& p) {
            p.scale(scale, scale);
            PaintBallColours(p, Qt::white, QColor(0x00, 0x00, 0x66));
        },
        centre);
}

struct Points {
    const char* text;
    double top;
};
// In the same order as the shapes in ChartCells, from the four-ball shapes for 2 points to the
// line of nine for 256. The tops are set by hand, so moving a shape means moving its number too.
constexpr std::array<Points, 8> kPoints{{{"2", -499.95},
                                         {"4", -337.25},
                                         {"8", -164.8},
                                         {"16", -36.45},
                                         {"32", 115.55},
                                         {"64", 257.75},
                                         {"128", 361.5},
                                         {"256", 468.5}}};

void PaintChart(QPainter& painter) {
    painter.save();
    painter.translate(kChartOrigin);
    painter.scale(kChartScale, kChartScale);
    PaintChartCells(painter);
    const QFont numbers = Serif(72, true);
    DrawLabel(painter, {158.6, -649.65}, QStringLiteral("Points:"), numbers, colour::kDarkRed);
    for (const Points& points : kPoints) {
        DrawLabel(painter, {304.95, points.top}, QString::fromLatin1(points.text), numbers,
                  QColor(0x00, 0x00, 0xFF));
    }
    painter.restore();
}

void PaintHelp(QPainter& painter) {
    // The panel's fill would cover anything drawn before it, so it comes first.
    PaintPanel(painter, 1, kPanelOpacity);
    PaintSeparator(painter);
    PaintHeading(painter);
    PaintGoal(painter);
    PaintChart(painter);
    // The face is drawn without moving pupils, which come from HelpPupils. The restore keeps the
    // shifted origin from leaking out.
    painter.save();
    painter.translate(kFaceOrigin);
    PaintSvg(painter, "help-face");
    painter.restore();
}

} // namespace

// Frames outside the ranges below, such as 1 or 29, give the rest position.
QPointF PupilOffset(int faceFrame) {
    // Out over frames 2 to 7, held to 21, back over 22 to 28, then at rest.
    if (faceFrame >= 2 && faceFrame <= 7) {
        // Frame 2 gives a sixth of the way, (-0.5, 0.475), and frame 7 the whole glance, so frame
        // 8 goes on without a jump.
        return kGlance * ((faceFrame - 1) / 6.0);
    }
    if (faceFrame >= 8 && faceFrame <= 21) {
        return kGlance;
    }
    if (faceFrame >= 22 && faceFrame <= 28) {
        // Frame 22 is at six sevenths of the glance and frame 28 is already back at zero.
        return kGlance * ((28 - faceFrame) / 7.0);
    }
    return {0, 0};
}

// Counts how many of the following frames show the pupils exactly where they are now. From frame 7
// that is 14, frames 8 to 21, given a cycle longer than that.
int HeldFaceFrames(int faceFrame) {
    // Frames count from 1, and the last one is followed by 1 again, so a rest at the end of the
    // cycle runs on into its start.
    const auto next = [](int frame) { return frame >= HelpWindow::kFaceFrames ? 1 : frame + 1; };
    int held = 0;
    // The limit of one cycle less the current frame ends the loop even if the pupils never moved.
    for (int frame = next(faceFrame);
         held < HelpWindow::kFaceFrames - 1 && PupilOffset(frame) == PupilOffset(faceFrame);
         frame = next(frame)) {
        ++held;
    }
    return held;
}

DrawItem HelpPupils(int faceFrame) {
    const QPointF offset = PupilOffset(faceFrame);
    DrawItem item;
    item.id = "help pupils";
    // The key names the offset in hundredths and not the frame, so frames with the pupils in the
    // same place share a picture. The whole glance gives "-300 285".
    item.key = "help pupils " + std::to_string(static_cast<int>(std::lround(offset.x() * 100))) +
               " " + std::to_string(static_cast<int>(std::lround(offset.y() * 100)));
    item.anchor = QPointF(kBoardOrigin.x + kFaceOrigin.x() * kBoardScale,
                          kBoardOrigin.y + kFaceOrigin.y() * kBoardScale);
    // The box does not move with the pupils, so it must have room for the whole glance, 3 to the
    // left and 2.85 down.
    item.bounds = QRectF(-30 * kBoardScale, -28 * kBoardScale, 72 * kBoardScale, 20 * kBoardScale);
    item.paint = [offset](QPainter& painter) {
        // Scaling comes before the shift, which makes the offset count in board units.
        painter.scale(kBoardScale, kBoardScale);
        painter.translate(offset);
        PaintSvg(painter, "help-face-pupils");
    };
    return item;
}

DrawItem HelpPanel() {
    // The constant key holds as long as PaintHelp draws nothing that depends on the window or
    // scene.
    return WindowItem("help", 1, PaintHelp);
}

namespace {

const QColor kLineBlue(0x44, 0x1E, 0xFF);

QRectF LineBox(const HelpWindow::LineBox& box) {
    return QRectF(QPointF(box.topLeft.x, box.topLeft.y),
                  QPointF(box.bottomRight.x, box.bottomRight.y));
}

// The colour marks and keys lines, a small sprite of their own over the panel.
DrawItem LinesItem(bool marks, bool kept) {
    // One box around both lines, since a single sprite draws them.
    const QRectF both = LineBox(HelpWindow::kMarksLine).united(LineBox(HelpWindow::kKeysLine));
    const std::string marksText(ColourMarksText(marks, kept));
    DrawItem item;
    item.id = "help lines";
    // Only the marks line can change its text; the keys line is constant and needs no place in the
    // key.
    item.key = "help lines\n" + marksText;
    item.anchor = QPointF(kBoardOrigin.x, kBoardOrigin.y);
    item.bounds =
        QRectF(both.topLeft() * kBoardScale, both.size() * kBoardScale).adjusted(-2, -2, 2, 2);
    item.paint = [marksText](QPainter& painter) {
        painter.scale(kBoardScale, kBoardScale);
        const QFont line = Serif(15, true);
        DrawField(painter, LineBox(HelpWindow::kMarksLine), QString::fromStdString(marksText), line,
                  kLineBlue, Qt::AlignLeft);
        // The length is passed along, so the text need not end in a null character.
        DrawField(
            painter, LineBox(HelpWindow::kKeysLine),
            QString::fromLatin1(kKeysLineText.data(), static_cast<qsizetype>(kKeysLineText.size())),
            line, kLineBlue, Qt::AlignLeft);
    };
    return item;
}

// The underline of a line under the pointer.
DrawItem UnderlineItem(ButtonId id, const QRectF& box) {
    DrawItem item;
    item.id = item.key = "help underline " + std::to_string(static_cast<int>(id));
    item.anchor = QPointF(kBoardOrigin.x, kBoardOrigin.y);
    // Runs along the inside of the box's lower edge, one board unit high.
    const QRectF bar(box.left(), box.bottom() - 1, box.width(), 1);
    item.bounds =
        QRectF(bar.topLeft() * kBoardScale, bar.size() * kBoardScale).adjusted(0, -1, 0, 1);
    item.paint = [bar](QPainter& painter) {
        painter.scale(kBoardScale, kBoardScale);
        painter.fillRect(bar, QColor(0x00, 0x00, 0x66));
    };
    return item;
}

} // namespace

void AddWindowItems(const HelpWindow& window, const Scene& scene, DrawList& items) {
    items.push_back(HelpPanel());
    items.push_back(HelpPupils(window.faceFrame));
    items.push_back(LinesItem(scene.ColourMarks(), scene.ColourMarksKept()));
    for (const auto& [id, box] : {std::pair{ButtonId::HelpMarks, HelpWindow::kMarksLine},
                                  std::pair{ButtonId::HelpKeys, HelpWindow::kKeysLine}}) {
        // Both the over and the down state show the underline.
        if (scene.ButtonState(id) != ButtonVisual::Up) {
            items.push_back(UnderlineItem(id, LineBox(box)));
        }
        // The focus mark does not depend on the pointer, so a line can have it together with the
        // underline. It needs the keyboard to be in use as well as the focus.
        if (scene.KeyboardInUse() && scene.Focus() == id) {
            items.push_back(FocusMarkItem(BoardRectToStage(box.topLeft, box.bottomRight)));
        }
    }
}

} // namespace hexhive::art
