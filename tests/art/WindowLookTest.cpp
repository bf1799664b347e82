// Where the windows' own pictures lie: the score save panel's centre and the rows
// of the help window's scoring chart.

#include "StageRig.h"

#include "game/BoardGeometry.h"
#include "screens/art/SceneItems.h"
#include "screens/art/windows/HelpArt.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace hexhive::test {

using namespace hexhive::art;
namespace {

// The centre of what the window's sprite covers, in window (board) units, measured
// on a rendering four times the stage's size.
std::optional<QPointF> PanelCentre(const Scene& scene) {
    constexpr double kZoom = 4;
    for (const DrawItem& item : SceneItems(scene)) {
        if (item.id != "window") {
            continue;
        }
        QImage image((item.bounds.size() * kZoom).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(kZoom, kZoom);
        painter.translate(-item.bounds.topLeft());
        item.paint(painter);
        painter.end();
        int top = image.height();
        int bottom = -1;
        int left = image.width();
        int right = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) > 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        const QPointF centre((left + right + 1) / 2.0 / kZoom + item.bounds.left(),
                             (top + bottom + 1) / 2.0 / kZoom + item.bounds.top());
        return centre / kBoardScale;
    }
    return std::nullopt;
}

TEST(WindowLook, ScoreSavePanelStandsOffCentreWhereTheOtherPanelsAreCentred) {
    StageRig rig;
    rig.scene().ShowExitWnd();
    const auto exitCentre = PanelCentre(rig.scene());
    ASSERT_TRUE(exitCentre);
    EXPECT_NEAR(exitCentre->x(), 0, 0.3);
    EXPECT_NEAR(exitCentre->y(), 0, 0.3);

    rig.scene().ShowScoreSaveWnd(1234);
    const auto saveCentre = PanelCentre(rig.scene());
    ASSERT_TRUE(saveCentre);
    EXPECT_NEAR(saveCentre->x(), -0.15, 0.3);
    EXPECT_NEAR(saveCentre->y(), 2.95, 0.3);
}

// The chart's pictures, one row of cells per scoring pattern from the top down.
TEST(WindowLook, HelpChartRowsSpanTheirPlaces) {
    struct Row {
        double top; // chart units
        double bottom;
        int cells;
    };
    const Row rows[] = {
        {-499, -380, 12}, // three four-ball shapes
        {-282, -282, 5},  {-199, -88, 7}, {-3, -3, 6},   {91, 202, 7},
        {301, 301, 7},    {404, 404, 8},  {511, 511, 9},
    };
    const std::vector<ChartCell>& cells = ChartCells();
    std::size_t counted = 0;
    for (const Row& row : rows) {
        double top = 1e9;
        double bottom = -1e9;
        int count = 0;
        for (const ChartCell& cell : cells) {
            if (cell.y >= row.top - 1 && cell.y <= row.bottom + 1) {
                top = std::min(top, cell.y);
                bottom = std::max(bottom, cell.y);
                ++count;
            }
        }
        EXPECT_NEAR(top, row.top, 0.5) << "row from " << row.top;
        EXPECT_NEAR(bottom, row.bottom, 0.5) << "row from " << row.top;
        EXPECT_EQ(count, row.cells) << "row from " << row.top;
        counted += static_cast<std::size_t>(count);
    }
    EXPECT_EQ(counted, cells.size());
}

} // namespace
} // namespace hexhive::test
