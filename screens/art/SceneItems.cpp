#include "screens/art/SceneItems.h"

#include "screens/Scene.h"
#include "screens/art/BallArt.h"
#include "screens/art/BoardArt.h"
#include "screens/art/CarrierArt.h"
#include "screens/art/HelpArt.h"
#include "screens/art/TopBarArt.h"
#include "screens/art/WindowArt.h"
#include "screens/art/WindowLayouts.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

namespace hexhive::art {

namespace {

int Thousandths(double value) {
    return static_cast<int>(std::lround(value * 1000));
}

// "<prefix><n> <n> ..." without the temporaries of string concatenation: the
// board's items are named anew every frame.
std::string Named(std::string_view prefix, std::initializer_list<int> numbers) {
    std::array<char, 64> text{};
    char* end = std::copy(prefix.begin(), prefix.end(), text.data());
    bool first = true;
    for (const int number : numbers) {
        if (!first) {
            *end++ = ' ';
        }
        first = false;
        end = std::to_chars(end, text.data() + text.size(), number).ptr;
    }
    return std::string(text.data(), end);
}

DrawItem BallItem(std::string id, const BallClip& clip, Point at, double scaleX, double scaleY) {
    const BallPose pose = BallPoseAt(clip.kind, clip.frame);
    const double sx = std::abs(scaleX) * kBoardScale * pose.scaleX;
    const double sy = std::abs(scaleY) * kBoardScale * pose.scaleY;
    const double radius = kBallDiameter / 2;
    DrawItem item;
    item.id = std::move(id);
    item.key = Named("ball ", {clip.kind, Thousandths(sx), Thousandths(sy)});
    const Point stage = BoardToStage(at);
    item.anchor = QPointF(stage.x, stage.y + pose.dy * std::abs(scaleY) * kBoardScale);
    item.bounds =
        QRectF(-radius * sx - 1, -radius * sy - 1, 2 * radius * sx + 2, 2 * radius * sy + 2);
    item.opacity = pose.opacity;
    const int kind = clip.kind;
    item.paint = [kind, sx, sy](QPainter& painter) {
        painter.scale(sx, sy);
        PaintBall(painter, kind);
    };
    return item;
}

void AddBoard(const HexBoard& board, DrawList& items) {
    for (const int k : PlacementList()) {
        const Cell& cell = board.cell(k);
        if (cell.Ball) {
            items.push_back(BallItem(Named("ball c", {k}), *cell.Ball, CellPosition(k), kBallScale,
                                     kBallScale));
        }
    }
    const CarrierState& carrier = board.carrier();
    if (carrier.MBall) {
        const CarriedBall& ball = *carrier.MBall;
        items.push_back(
            BallItem("carried ball", ball.clip, Point{ball.x, ball.y}, ball.scaleX, ball.scaleY));
    }
    if (carrier.Tazel) {
        items.push_back(CarrierItem(*carrier.Tazel));
    }
}

// The hexagonal buttons of the open window: not the top bar's, not the option lines.
bool IsWindowButton(const Button& button) {
    const auto topBar = TopBarButtons();
    const bool onTopBar = std::any_of(topBar.begin(), topBar.end(),
                                      [&](const Button& top) { return top.id == button.id; });
    return !onTopBar && std::holds_alternative<FlatHexagon>(button.area);
}

void AddOptionUnderlines(const Scene& scene, DrawList& items) {
    struct Line {
        ButtonId id;
        const char* name;
        QRectF box;
    };
    // Drawn in the order of their depths: level, sound, auto clear.
    for (const Line& line : {Line{ButtonId::OptionsLevel, "level", kLevelLineBox},
                             Line{ButtonId::OptionsSound, "sound", kSoundLineBox},
                             Line{ButtonId::OptionsAutoClear, "auto clear", kClearLineBox}}) {
        if (scene.ButtonState(line.id) != ButtonVisual::Up) {
            items.push_back(
                OptionUnderlineItem(line.name, line.box, line.id == ButtonId::OptionsLevel));
        }
    }
}

// The window's own sprite first, then what changes while it is open.
void AddWindow(const Scene& scene, DrawList& items) {
    const WindowLayer& layer = scene.Windows();
    if (const auto* options = layer.Get<OptionsWindow>()) {
        items.push_back(OptionsWindowItem(*options));
        AddOptionUnderlines(scene, items);
    } else if (layer.IsOpen<ExitWindow>()) {
        items.push_back(ExitWindowItem());
    } else if (const auto* help = layer.Get<HelpWindow>()) {
        items.push_back(HelpWindowItem());
        items.push_back(HelpPupilsItem(help->faceFrame));
    } else if (const auto* save = layer.Get<ScoreSaveWindow>()) {
        items.push_back(ScoreSaveWindowItem(*save));
    } else if (const auto* table = layer.Get<ScoreTableWindow>()) {
        items.push_back(ScoreTableWindowItem(*table));
    } else {
        return;
    }
    for (const Button& button : scene.ActiveButtons()) {
        if (IsWindowButton(button)) {
            items.push_back(WindowButtonItem(button, scene.ButtonState(button.id)));
        }
    }
}

void AddRoot(const Scene& scene, DrawList& items) {
    items.push_back(ScoreDisplay(scene.Root().stScore));
    items.push_back(ScoreLabel());
    const auto button = [&](ButtonId id) {
        items.push_back(TopBarButtonItem(id, scene.ButtonState(id)));
    };
    // The root's depths: Exit, Help!, Scores, Hide, Size and its icon, Options, New.
    button(ButtonId::Exit);
    button(ButtonId::Help);
    button(ButtonId::Scores);
    button(ButtonId::Hide);
    button(ButtonId::Size);
    items.push_back(SizeIconItem());
    button(ButtonId::Options);
    button(ButtonId::New);
    items.push_back(LevelDisplay(scene.stLevel()));
}

} // namespace

DrawList SceneItems(const Scene& scene) {
    DrawList items;
    items.reserve(96);
    items.push_back(StageBase());
    AddBoard(scene.Board(), items);
    AddWindow(scene, items);
    AddRoot(scene, items);
    return items;
}

} // namespace hexhive::art
