/*
 * Lays out the windows' contents in board units, with the origin at the board's centre. For each
 * window a paint function draws the panel first and then the texts at fixed places, and a matching
 * item function wraps it with WindowItem. The key of an item is the window's kind followed by the
 * texts that can change, so a new text shown in a window must be added to its key as well. The
 * items hold a copy of the window's data, so later changes to the original do not reach them.
 */
#include "screens/art/WindowLayouts.h"

#include "game/BoardGeometry.h"
#include "screens/art/ArtStyle.h"
#include "screens/art/WindowArt.h"

#include <QPainter>

#include <array>

namespace hexhive::art {

namespace {

constexpr double kSmallPanel = 0.665;
constexpr double kPanelOpacity = 230.0 / 256;
// Nearly opaque, about 0.99 against 0.9 for the other panels.
constexpr double kExitPanelOpacity = 253.0 / 256;
const QColor kOptionBlue(0x44, 0x1E, 0xFF);
const QColor kScoreBlue(0x00, 0x00, 0xF0);

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Takes two opposite corners, unlike the QRectF form with four numbers, which takes a corner, a
// width and a height. The name field's corners (-158.95, 6.25) and (165, 39) make it 323.95 by
// 32.75.
QRectF Box(QPointF topLeft, QPointF bottomRight) {
    return QRectF(topLeft, bottomRight);
}

void PaintOptions(QPainter& painter, const OptionsWindow& window) {
    PaintPanel(painter, kSmallPanel, kPanelOpacity);
    DrawField(painter, QRectF(-79, -163, 200, 46), QStringLiteral("Options:"), Serif(44, true),
              QColor(0xFF, 0x99, 0x00), Qt::AlignLeft | Qt::AlignTop);
    const QFont line = Serif(36, true);
    // The boxes are shared constants from the header, so an underline made from the same box lines
    // up with its text.
    DrawField(painter, kSoundLineBox, Text(window.stSound), line, kOptionBlue, Qt::AlignLeft);
    DrawField(painter, kLevelLineBox, Text(window.stLevel), line, kOptionBlue, Qt::AlignLeft);
    DrawField(painter, kClearLineBox, Text(window.stClear), line, kOptionBlue, Qt::AlignLeft);
}

void PaintExit(QPainter& painter) {
    PaintPanel(painter, kSmallPanel, kExitPanelOpacity);
    // The message's line break is a carriage return; it shows as two lines.
    DrawField(painter, Box({-173, -84}, {173, 110}), QStringLiteral("Do you really\nwant to quit?"),
              Serif(48, true), QColor(0x00, 0x33, 0xFF), Qt::AlignHCenter | Qt::AlignTop);
}

void PaintScoreSave(QPainter& painter, const ScoreSaveWindow& window) {
    PaintPanel(painter, kSmallPanel, kPanelOpacity);
    DrawLabel(painter, {-94.95, -151.15}, QStringLiteral("Congratulations!"), Serif(26),
              kOptionBlue);
    DrawField(painter, Box({-141.95, -84.15}, {142, -51.4}), Text(window.stYourScore),
              Serif(26, true), kScoreBlue, Qt::AlignHCenter | Qt::AlignTop);
    DrawLabel(painter, {-157.95, -24.15}, QStringLiteral("Input your name here:"), Serif(26),
              kScoreBlue);
    const QRectF field = Box({-158.95, 6.25}, {165, 39});
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(field);
    painter.save();
    // Cuts a long name off at the edge of the field. The clip is set after the border is drawn, so
    // the outer half of the border line is not lost, and restore lifts it again.
    painter.setClipRect(field);
    DrawField(painter, field, Text(window.Name()), Serif(26), Qt::black,
              Qt::AlignLeft | Qt::AlignTop);
    painter.restore();
}

// Two tops for one row, because the rank and score are set larger than the date and name. The
// smaller text starts about 3.3 lower.
struct RowTops {
    double rank;  // the rank label and the score field
    double entry; // the date and the name
};
// Ten rows are written out. If kRows grew, the added rows would be filled with zeros and land on
// top of each other at y 0.
constexpr std::array<RowTops, ScoreTableWindow::kRows> kRowTops{{{-167.45, -164.1},
                                                                 {-137.7, -134.35},
                                                                 {-107.7, -104.35},
                                                                 {-77.7, -74.35},
                                                                 {-47.7, -44.35},
                                                                 {-17.7, -14.35},
                                                                 {12.3, 15.6},
                                                                 {42.3, 45.6},
                                                                 {72.3, 75.6},
                                                                 {102.3, 105.6}}};

void PaintScoreRows(QPainter& painter, const ScoreTableWindow& window) {
    const QColor navy = colour::kNavy;
    for (std::size_t i = 0; i < kRowTops.size(); ++i) {
        const RowTops& top = kRowTops[i];
        // The loop runs over the table of tops, so the window must supply a row for each of them,
        // even if its texts are empty.
        const ScoreTableRow& row = window.rows[i];
        // Right alignment puts the full stops of "9." and "10." under each other, at x -156.2.
        DrawField(painter, QRectF(-206.2, top.rank, 50, 28), QString::number(i + 1) + ".",
                  Serif(22), navy, Qt::AlignRight | Qt::AlignTop);
        DrawField(painter, QRectF(-144.5, top.entry, 100, 24), Text(row.stDate), Serif(16), navy,
                  Qt::AlignLeft | Qt::AlignTop);
        DrawField(painter, QRectF(-43.75, top.entry, 150, 24), Text(row.stName), Serif(16), navy,
                  Qt::AlignLeft | Qt::AlignTop);
        DrawField(painter, QRectF(90, top.rank, 100, 28), Text(row.stScore), Serif(22), navy,
                  Qt::AlignRight | Qt::AlignTop);
    }
}

void PaintScoreTable(QPainter& painter, const ScoreTableWindow& window) {
    // This window uses the panel at full size, and its item passes the same scale of 1 so that the
    // bounds fit.
    PaintPanel(painter, 1, kPanelOpacity);
    const QColor navy = colour::kNavy;
    DrawField(painter, Box({-155.55, -263}, {155.5, -202.6}), QStringLiteral("Best results"),
              Serif(49), navy, Qt::AlignHCenter | Qt::AlignTop);
    DrawLabel(painter, {-142.7, -195}, QStringLiteral("Date:"), Serif(22), navy);
    DrawLabel(painter, {-42.5, -195.2}, QStringLiteral("Name:"), Serif(22), navy);
    DrawLabel(painter, {101.85, -193.8}, QStringLiteral("Score:"), Serif(22), navy);
    PaintScoreRows(painter, window);
}

std::string RowsKey(const ScoreTableWindow& window) {
    std::string key;
    for (const ScoreTableRow& row : window.rows) {
        // The tab and newline mark where fields end. Without them a name "a1" with score "2" would
        // give the same key as "a" with "12". The ranks are left out because they never change.
        key += row.stDate + '\t' + row.stName + '\t' + row.stScore + '\n';
    }
    return key;
}

} // namespace

DrawItem OptionsWindowItem(const OptionsWindow& window) {
    return WindowItem("options\n" + window.stSound + '\n' + window.stLevel + '\n' + window.stClear,
                      kSmallPanel, [window](QPainter& painter) { PaintOptions(painter, window); });
}

DrawItem ExitWindowItem() {
    return WindowItem("exit", kSmallPanel, PaintExit);
}

DrawItem ScoreSaveWindowItem(const ScoreSaveWindow& window) {
    // The typed name is part of the key, so each change to it asks for a new picture.
    return WindowItem("score save\n" + window.stYourScore + '\n' + window.Name(), kSmallPanel,
                      [window](QPainter& painter) { PaintScoreSave(painter, window); });
}

DrawItem ScoreTableWindowItem(const ScoreTableWindow& window) {
    return WindowItem("score table\n" + RowsKey(window), 1,
                      [window](QPainter& painter) { PaintScoreTable(painter, window); });
}

DrawItem OptionUnderlineItem(const char* line, QRectF textBox, bool levelLine) {
    DrawItem item;
    // The key holds just the line's name, so one name must go with one box and one colour. The
    // name must not be null.
    item.id = item.key = std::string("underline ") + line;
    item.anchor = QPointF(kBoardOrigin.x, kBoardOrigin.y);
    // A bar one unit high along the inside of the box's lower edge. For the sound line, whose box
    // ends at -58.3, it runs from -59.3 to -58.3.
    const QRectF bar(textBox.left(), textBox.bottom() - 1, textBox.width(), 1);
    // The bar is in board units and the bounds in stage units, so they are scaled here. The extra
    // unit above and below leaves room for soft edges.
    item.bounds =
        QRectF(bar.topLeft() * kBoardScale, bar.size() * kBoardScale).adjusted(0, -1, 0, 1);
    const QColor colour = levelLine ? colour::kNavy : QColor(0x00, 0x00, 0x66);
    item.paint = [bar, colour](QPainter& painter) {
        painter.scale(kBoardScale, kBoardScale);
        painter.fillRect(bar, colour);
    };
    return item;
}

} // namespace hexhive::art
