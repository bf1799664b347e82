/*
 * Draws the score table as a single item: panel, title, column headings and then the rows. Row
 * heights come from a fixed table, while the texts come from the window's rows. The item's key is
 * built from those same row texts, so a changed score list gives a changed key. Nothing here
 * depends on the scene.
 */
#include "screens/art/windows/ScoreTableArt.h"

#include "screens/art/ArtStyle.h"
#include "screens/art/WindowArt.h"
#include "screens/text/EightBitText.h"
#include "screens/windows/ScoreTableWindow.h"

#include <QPainter>

#include <array>

namespace hexhive::art {

namespace {

struct RowTops {
    double rank;  // the rank label and the score field
    double entry; // the date and the name
};
// Listed rather than computed, since the steps are not quite even: 29.75 units from the first row
// to the second, then 30. If kRows grows, add entries here as well; missing ones would compile as
// zeros and pile their rows up at the same height.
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
        // The loop runs over kRowTops, so window.rows must have an entry for each of them.
        const RowTops& top = kRowTops[i];
        const ScoreTableRow& row = window.rows[i];
        // The rank is the row's position, not stored data, so it is painted even beside a row of
        // empty texts. Right alignment keeps the full stops of "9." and "10." in line.
        DrawField(painter, QRectF(-206.2, top.rank, 50, 28), QString::number(i + 1) + ".",
                  Serif(22), navy, Qt::AlignRight | Qt::AlignTop);
        // Dates and names come from the score file and may be any length; each keeps
        // to its column, clear of the next.
        DrawElidedField(painter, QRectF(-144.5, top.entry, 100, 24), FromEightBit(row.stDate),
                        Serif(16), navy, Qt::AlignLeft | Qt::AlignTop);
        DrawElidedField(painter, QRectF(-43.75, top.entry, 150, 24), FromEightBit(row.stName),
                        Serif(16), navy, Qt::AlignLeft | Qt::AlignTop);
        // Aligned to the right edge at 90 + 100 = 190, so that the units of all scores stand under
        // each other.
        DrawField(painter, QRectF(90, top.rank, 100, 28), FromEightBit(row.stScore), Serif(22),
                  navy, Qt::AlignRight | Qt::AlignTop);
    }
}

void PaintScoreTable(QPainter& painter, const ScoreTableWindow& window) {
    PaintPanel(painter, 1, kPanelOpacity);
    const QColor navy = colour::kNavy;
    DrawField(painter, QRectF(QPointF(-155.55, -263), QPointF(155.5, -202.6)),
              QStringLiteral("Best results"), Serif(49), navy, Qt::AlignHCenter | Qt::AlignTop);
    DrawLabel(painter, {-142.7, -195}, QStringLiteral("Date:"), Serif(22), navy);
    DrawLabel(painter, {-42.5, -195.2}, QStringLiteral("Name:"), Serif(22), navy);
    DrawLabel(painter, {101.85, -193.8}, QStringLiteral("Score:"), Serif(22), navy);
    PaintScoreRows(painter, window);
}

// The separators keep neighbouring fields apart: without them, a date "1" with a name "2x" would
// give the same key as "12" with "x".
std::string RowsKey(const ScoreTableWindow& window) {
    std::string key;
    for (const ScoreTableRow& row : window.rows) {
        key += row.stDate + '\t' + row.stName + '\t' + row.stScore + '\n';
    }
    return key;
}

} // namespace

void AddWindowItems(const ScoreTableWindow& window, const Scene&, DrawList& items) {
    items.push_back(WindowItem("score table\n" + RowsKey(window), 1,
                               [window](QPainter& painter) { PaintScoreTable(painter, window); }));
}

} // namespace hexhive::art
