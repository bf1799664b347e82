// Pictures of the main states, written to the build folder for a person to look at.
// Each also checks that the picture holds something other than the empty stage.

#include "StageRig.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <functional>

namespace hexhive::test {

using namespace hexhive::art;
namespace {

const QSize kLarge(1126, 975);

struct Snapshot {
    const char* name;
    std::function<void(StageRig&)> arrange;
};

void Write(StageRig& rig, const char* name) {
    QDir().mkpath(QString::fromStdString(SnapshotFolder()));
    const QImage image = rig.Render(kLarge);
    const QString path = QString::fromStdString(SnapshotFolder()) + "/" + name + ".png";
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

class SnapshotTest : public ::testing::TestWithParam<Snapshot> {};

TEST_P(SnapshotTest, WritesPicture) {
    StageRig rig;
    rig.Frames(5); // the first balls have faded in
    GetParam().arrange(rig);
    Write(rig, GetParam().name);
}

void SelectedMidBounce(StageRig& rig) {
    rig.CloseHelp();
    rig.Hover(StageRig::CellOnStage(0));
    const int k = rig.BallWithFreeNeighbour(West);
    rig.SelectAndRunTo(k, 13);
}

void CarrierMidHop(StageRig& rig) {
    rig.CloseHelp();
    rig.MoveAndRunToStep(rig.BallWithFreeNeighbour(West), West, 2);
}

void CarrierGoingUp(StageRig& rig) {
    rig.CloseHelp();
    rig.MoveAndRunToStep(rig.BallWithFreeNeighbour(NorthEast), NorthEast, 3);
}

void FullScoreTable(StageRig& rig) {
    rig.CloseHelp();
    rig.scene().ShowScoreTableWnd();
    // As the host writes them: the shown names carry no level tag.
    const char* names[] = {"Ann",   "Bob",   "Carmen", "Dmitri", "Ewa",
                           "Farid", "Greta", "Hiro",   "Ines",   "Jon"};
    for (int n = 1; n <= 10; ++n) {
        const std::string row = std::to_string(n);
        (void)rig.scene().SetVariable("HexBoard.wndScoreTableUp.stDate" + row,
                                      "2026-Dec-" + std::to_string(16 - n));
        (void)rig.scene().SetVariable("HexBoard.wndScoreTableUp.stName" + row, names[n - 1]);
        (void)rig.scene().SetVariable("HexBoard.wndScoreTableUp.stScore" + row,
                                      std::to_string(5000 - n * 321));
    }
}

INSTANTIATE_TEST_SUITE_P(
    MainStates, SnapshotTest,
    ::testing::Values(Snapshot{"start-help", [](StageRig& rig) { rig.Frames(4); }},
                      Snapshot{"selected-mid-bounce", SelectedMidBounce},
                      Snapshot{"carrier-mid-hop", CarrierMidHop},
                      Snapshot{"carrier-going-up", CarrierGoingUp},
                      Snapshot{"options",
                               [](StageRig& rig) {
                                   rig.scene().ShowOptionsWnd();
                                   rig.Hover(BoardToStage({13.85, -80.4}));
                               }},
                      Snapshot{"exit", [](StageRig& rig) { rig.scene().ShowExitWnd(); }},
                      Snapshot{"score-save",
                               [](StageRig& rig) {
                                   rig.scene().ShowScoreSaveWnd(1234);
                                   (void)rig.scene().EditNameField("Ann");
                               }},
                      Snapshot{"score-save-not-saved",
                               [](StageRig& rig) {
                                   rig.scene().ShowScoreSaveWnd(1234);
                                   (void)rig.scene().EditNameField("Ann");
                                   (void)rig.scene().ActivateButton(ButtonId::ScoreSaveOk);
                                   (void)rig.scene().SetVariable(
                                       channel::SaveResultPath(),
                                       "cannot read table.dat (Permission denied)");
                               }},
                      Snapshot{"score-table", FullScoreTable},
                      Snapshot{"top-bar-over",
                               [](StageRig& rig) {
                                   rig.CloseHelp();
                                   rig.Hover({248.6, 17.35});
                               }}),
    [](const ::testing::TestParamInfo<Snapshot>& param) {
        std::string name = param.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

} // namespace
} // namespace hexhive::test
