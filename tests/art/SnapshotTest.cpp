// Pictures of the main states, each compared with its reference in
// tests/art/snapshots. After an intended change of the art, `make snapshots`
// (HEXHIVE_UPDATE_SNAPSHOTS=1) draws the references anew, to be looked at in the
// commit. Every picture is also written to the build's snapshots folder, and one
// that differs gets a map of where beside it.

#include "PictureDiff.h"
#include "StageRig.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <functional>
#include <ostream>

namespace hexhive::test {

using namespace hexhive::art;
namespace {

// The large window's size, for a person to look at; the references are drawn at
// the stage's own size, where each stage unit is one pixel, to keep them small.
const QSize kLarge(1126, 975);
const QSize kStage(690, 600);
// A channel may be off by a few levels: Qt's raster engine rounds blends a
// little differently on other vector units. A few pixels may be off by more,
// where text anti-aliases with another FreeType: 40 of its 414,000 (0.01%).
constexpr int kChannelTolerance = 3;
constexpr int kPixelTolerance = 40;

struct Snapshot {
    const char* name;
    std::function<void(StageRig&)> arrange;
};
void PrintTo(const Snapshot& snapshot, std::ostream* out) {
    *out << snapshot.name;
}

void Check(StageRig& rig, const std::string& name) {
    const QImage picture = rig.Render(kStage).convertToFormat(QImage::Format_RGB32);
    const QString file = QString::fromStdString(name) + ".png";
    const QString references = QStringLiteral(HEXHIVE_SNAPSHOT_REFERENCES);
    if (qEnvironmentVariableIsSet("HEXHIVE_UPDATE_SNAPSHOTS")) {
        // Quality 0 is Qt's strongest PNG compression.
        ASSERT_TRUE(QDir().mkpath(references) && picture.save(references + "/" + file, "PNG", 0))
            << references.toStdString();
        return;
    }
    const QString folder = QString::fromStdString(SnapshotFolder());
    QDir().mkpath(folder);
    const QString written = folder + "/" + file;
    ASSERT_TRUE(picture.save(written)) << written.toStdString();
    const QString large = folder + "/" + QString::fromStdString(name) + ".large.png";
    ASSERT_TRUE(rig.Render(kLarge).save(large)) << large.toStdString();
    const QImage reference(references + "/" + file);
    ASSERT_FALSE(reference.isNull()) << "picture " << name << ": no reference in "
                                     << references.toStdString() << "; make snapshots draws it";
    const PictureDiff diff = Compare(reference, picture, kChannelTolerance);
    ASSERT_TRUE(diff.sameSize) << "picture " << name << " is not the size of its reference";
    if (diff.differing > kPixelTolerance) {
        const QString map = folder + "/" + QString::fromStdString(name) + ".diff.png";
        diff.map.save(map);
        ADD_FAILURE() << "picture " << name << " differs from its reference in " << diff.differing
                      << " pixels, by up to " << diff.largest << " levels: see "
                      << written.toStdString() << " and, in red, " << map.toStdString();
    }
}

class SnapshotTest : public ::testing::TestWithParam<Snapshot> {};

TEST_P(SnapshotTest, MatchesItsReference) {
    StageRig rig;
    rig.Frames(5); // the first balls have faded in
    GetParam().arrange(rig);
    Check(rig, GetParam().name);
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
