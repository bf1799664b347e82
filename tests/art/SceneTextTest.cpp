// Scene text as the player reads it: every field drawn from 8-bit Windows-1252,
// and the score table's long names and dates kept to their columns.

#include "PixelProbe.h"
#include "StageRig.h"

#include "screens/Geometry.h"
#include "screens/art/SceneItems.h"
#include "screens/text/EightBitText.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

namespace hexhive::test {

using namespace hexhive::art;
namespace {

// A paint device that keeps the text of every glyph run drawn on it and nothing else.
class TextEngine final : public QPaintEngine {
  public:
    // Claiming every feature keeps QPainter from emulating some of them, so drawing calls reach
    // this engine directly.
    TextEngine() : QPaintEngine(AllFeatures) {}
    // Grows for as long as the engine lives; begin does not clear it, so the text of successive
    // painters is joined.
    QString text;

    // Must be true, or QPainter would refuse to start on the device.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    // Position and font are ignored, so the text is in drawing order, with nothing between
    // neighbouring runs.
    void drawTextItem(const QPointF&, const QTextItem& item) override { text += item.text(); }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    }
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawPoints(const QPointF*, int) override {}
    Type type() const override { return User; }
};

class TextDevice final : public QPaintDevice {
  public:
    QPaintEngine* paintEngine() const override { return &engine_; }
    [[nodiscard]] const QString& Text() const { return engine_.text; }

  protected:
    // Reports a device of the stage's own size at a fixed 96 dots per inch, so font sizes and
    // layout do not depend on the screen of the machine running the tests.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return static_cast<int>(kStageWidth);
        case PdmHeight:
            return static_cast<int>(kStageHeight);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt passes the ratio as an integer multiplied by this factor, so the factor itself
            // means a ratio of 1.
            return static_cast<int>(devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        default:
            return 1;
        }
    }

  private:
    // Mutable because paintEngine is const yet has to hand out an engine that can be changed.
    mutable TextEngine engine_;
};

// Every text the stage draws now, run together.
QString DrawnText(const Scene& scene) {
    // One device collects the text of the whole scene, while each item gets a new painter, so a
    // font, clip or transform set by one item cannot reach the next.
    TextDevice device;
    for (const DrawItem& item : SceneItems(scene)) {
        QPainter painter(&device);
        item.paint(painter);
    }
    return device.Text();
}

// One case: open brings up the window that holds the field, bytes are written to path, and shown
// is the text that must then be drawn.
struct EightBitField {
    const char* where;
    std::function<void(Scene&)> open;
    std::string path;
    const char* bytes;
    const char* shown; // UTF-8
};

TEST(SceneTextTest, EveryFieldIsDrawnFromWindows1252) {
    const auto nothing = [](Scene&) {};
    const auto table = [](Scene& scene) { scene.ShowScoreTableWnd(); };
    const auto save = [](Scene& scene) { scene.ShowScoreSaveWnd(5); };
    const auto options = [](Scene& scene) { scene.ShowOptionsWnd(); };
    // Some literals are split after a hex escape because the escape takes in as many hex digits as
    // follow: \xE9 directly before "c" would be read as one number too large for a char.
    const EightBitField fields[] = {
        // 0x80 is the euro sign in Windows-1252, a control character in Latin-1.
        {"table name", table, channel::TableFieldPath(channel::kRowName, 1), "Zo\xEB \x80",
         "Zoë €"},
        {"table date", table, channel::TableFieldPath(channel::kRowDate, 2),
         "5 d\xE9"
         "c",
         "5 déc"},
        {"table score", table, channel::TableFieldPath(channel::kRowScore, 3),
         "1\xA0"
         "000",
         "1\u00A0000"},
        {"name field", save, channel::NameFieldPath(), "Zo\xEB", "Zoë"},
        {"your score", save, channel::WindowFieldPath(channel::kScoreSaveWindow, "stYourScore"),
         "\x93"
         "5\x94",
         "“5”"},
        {"options level", options, channel::WindowFieldPath(channel::kOptionsWindow, "stLevel"),
         "Niveau \xE9lev\xE9", "Niveau élevé"},
        {"level display", nothing, std::string(channel::kRootLevel), "Niveau \x96 2", "Niveau – 2"},
        {"score display", nothing, std::string(channel::kRootScore), "\xBD", "½"},
    };
    for (const EightBitField& field : fields) {
        // A new rig for each field, so text left by an earlier case cannot satisfy this one.
        StageRig rig;
        rig.CloseHelp();
        field.open(rig.scene());
        // A path that reaches no field stops the test here, before a missing text could be blamed
        // on the decoding.
        ASSERT_EQ(rig.scene().SetVariable(field.path, field.bytes), SetVariableOutcome::Written)
            << field.where;
        const QString drawn = DrawnText(rig.scene());
        EXPECT_TRUE(drawn.contains(QString::fromUtf8(field.shown))) << field.where;
        // Bytes such as 0xEB or 0x80 standing alone are not valid UTF-8, and decoding them that
        // way would leave this character behind.
        EXPECT_FALSE(drawn.contains(QChar::ReplacementCharacter)) << field.where;
    }
}

class LongEntryTest : public ::testing::Test {
  protected:
    LongEntryTest() {
        rig_.CloseHelp();
        rig_.scene().ShowScoreTableWnd();
    }
    // Writes both fields of row 1 on each call, so nothing stays from the call before, and two
    // empty strings give the bare row to compare with.
    QImage RenderWith(const std::string& date, const std::string& name) {
        rig_.scene().SetVariable(channel::TableFieldPath(channel::kRowDate, 1), date);
        rig_.scene().SetVariable(channel::TableFieldPath(channel::kRowName, 1), name);
        return rig_.Render(kSize);
    }
    // Image pixels of row 1 between two x positions in window units.
    static QRect RowSpan(double left, double right) {
        // Both corners belong to the rectangle. They go from window units to the stage and then to
        // pixels, so the spans follow kSize.
        return QRect(ImagePoint(kSize, BoardToStage({left, -162})),
                     ImagePoint(kSize, BoardToStage({right, -142})));
    }

    static constexpr QSize kSize{1126, 975};
    StageRig rig_;
};

TEST_F(LongEntryTest, ANameLongerThanItsColumnEndsInAnEllipsisBeforeTheScores) {
    std::string name;
    // Each round adds 13 characters, so the loop stops after 10 rounds with a name of 130.
    while (name.size() < 120) {
        name += "Bartholom\xE4us ";
    }
    const QImage empty = RenderWith("", "");
    // Rendered last on purpose: the checks below read the scene, which must still hold the long
    // name.
    const QImage full = RenderWith("2001-Dec-5", name);

    // The stored name keeps its full length; shortening belongs to the drawing. Row 1 is at index
    // 0.
    EXPECT_EQ(rig_.scene().Windows().Get<ScoreTableWindow>()->rows[0].stName, name);
    const QString drawn = DrawnText(rig_.scene());
    // Row 1's name starts whole and ends in the ellipsis just before rank 2.
    EXPECT_TRUE(drawn.contains(QString::fromUtf8("2001-Dec-5Bartholomäus B")))
        << drawn.toStdString();
    EXPECT_TRUE(drawn.contains(QString::fromUtf8("…2."))) << drawn.toStdString();
    EXPECT_FALSE(drawn.contains(FromEightBit(name)));

    // Ink in the name column, none between its right edge and the score column's.
    EXPECT_GT(MeanDifference(empty, RowSpan(-40, 100), full, RowSpan(-40, 100), false), 5);
    // Not one pixel may differ here, while the name column above needs a clear mean difference.
    // The units from 100 to 107 are in neither span.
    EXPECT_EQ(MeanDifference(empty, RowSpan(107, 188), full, RowSpan(107, 188), false), 0);
}

TEST_F(LongEntryTest, ALongDateStopsBeforeTheNameColumn) {
    const QImage empty = RenderWith("", "");
    // The name is left empty, so ink found in the name column could come only from the date.
    const QImage full = RenderWith(std::string(60, 'W'), "");
    // At least one letter must remain before the ellipsis: the date is shortened, not dropped.
    EXPECT_TRUE(DrawnText(rig_.scene()).contains(QString::fromUtf8("W…")));
    EXPECT_GT(MeanDifference(empty, RowSpan(-140, -50), full, RowSpan(-140, -50), false), 5);
    EXPECT_EQ(MeanDifference(empty, RowSpan(-43, 100), full, RowSpan(-43, 100), false), 0);
}

} // namespace
} // namespace hexhive::test
