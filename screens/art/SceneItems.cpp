/*
 * Turns the state of a Scene into the list of sprites for one frame, from back to front: the
 * stage, the balls and the carrier, the keyboard cursor, the open window, then the displays and
 * top bar buttons. A sprite added later lies over the earlier ones, so the order of the calls is
 * the stacking. CellBallItem and CarrierItems make single parts of that list through the same
 * helpers, so their ids and keys agree with the full list.
 */
#include "screens/art/SceneItems.h"

#include "screens/Scene.h"
#include "screens/art/BallArt.h"
#include "screens/art/BallMarks.h"
#include "screens/art/BoardArt.h"
#include "screens/art/CarrierArt.h"
#include "screens/art/KeyboardArt.h"
#include "screens/art/TopBarArt.h"
#include "screens/art/WindowArt.h"
#include "screens/art/windows/ExitArt.h"
#include "screens/art/windows/HelpArt.h"
#include "screens/art/windows/OptionsArt.h"
#include "screens/art/windows/ScoreSaveArt.h"
#include "screens/art/windows/ScoreTableArt.h"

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

// Makes a scale fit for a key: 0.85 and 0.8504 both give 850. Scales that share a key differ by at
// most 0.001, which moves the edge of a disc of radius 57.5 by less than 0.06 units.
int Thousandths(double value) {
    return static_cast<int>(std::lround(value * 1000));
}

// "<prefix><n> <n> ..." without the temporaries of string concatenation: the
// board's items are named anew every frame.
std::string Named(std::string_view prefix, std::initializer_list<int> numbers) {
    // The whole name must fit here, as copying the prefix and adding a space check no bounds. An
    // int takes at most 11 characters, so "marked ball " with three numbers and two spaces needs
    // 47 at most.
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

// Splits the pose in two: the scales go into the key and the picture, while the offset goes into
// the anchor and the fade into the opacity. A ball that only moves or fades therefore keeps its
// key, and a squashed or shrinking one gets a new one.
DrawItem BallItem(std::string id, const BallClip& clip, Point at, double scaleX, double scaleY,
                  bool marked) {
    const BallPose pose = BallPoseAt(clip.kind, clip.frame);
    // The sign is dropped, so a ball carried with a negative scale is not mirrored: its light
    // stays at the upper left and its bounds keep a positive size.
    const double sx = std::abs(scaleX) * kBoardScale * pose.scaleX;
    const double sy = std::abs(scaleY) * kBoardScale * pose.scaleY;
    const double radius = kBallDiameter / 2;
    DrawItem item;
    item.id = std::move(id);
    item.key =
        Named(marked ? "marked ball " : "ball ", {clip.kind, Thousandths(sx), Thousandths(sy)});
    const Point stage = BoardToStage(at);
    // The offset follows the caller's scale but not pose.scaleY, so the squash of a bounce does
    // not shorten the bounce.
    item.anchor = QPointF(stage.x, stage.y + pose.dy * std::abs(scaleY) * kBoardScale);
    // One stage unit to spare on each side leaves room for the disc's softened edge.
    item.bounds =
        QRectF(-radius * sx - 1, -radius * sy - 1, 2 * radius * sx + 2, 2 * radius * sy + 2);
    item.opacity = pose.opacity;
    // Copied because paint runs later, when the clip may have changed.
    const int kind = clip.kind;
    item.paint = [kind, sx, sy, marked](QPainter& painter) {
        painter.scale(sx, sy);
        PaintBall(painter, kind);
        if (marked) {
            PaintBallMark(painter, kind);
        }
    };
    return item;
}

// The carried ball below the carrier.
void AddCarrier(const CarrierState& carrier, bool marked, DrawList& items) {
    if (carrier.MBall) {
        const CarriedBall& ball = *carrier.MBall;
        items.push_back(BallItem("carried ball", ball.clip, Point{ball.x, ball.y}, ball.scaleX,
                                 ball.scaleY, marked));
    }
    if (carrier.Tazel) {
        items.push_back(CarrierItem(*carrier.Tazel));
    }
}

void AddBoard(const HexBoard& board, bool marked, DrawList& items) {
    for (const int k : PlacementList()) {
        const Cell& cell = board.cell(k);
        if (cell.Ball) {
            items.push_back(BallItem(CellBallId(k), *cell.Ball, CellPosition(k), kBallScale,
                                     kBallScale, marked));
        }
    }
    // Added after the cells' balls, so the carrier passes over them.
    AddCarrier(board.carrier(), marked, items);
}

// The window's own sprites first (with the focus mark on a stop of its own), then
// its hexagonal buttons (not the option lines) and the focus mark on one of them.
void AddWindow(const Scene& scene, const ButtonLooks& looks, DrawList& items) {
    const WindowLayer& layer = scene.Windows();
    if (!layer.AnyOpen()) {
        return;
    }
    std::visit(
        [&](const auto& window) {
            // With no window type to draw, the monostate branch compiles to nothing. Each other
            // type in the variant needs an AddWindowItems overload, or this does not compile.
            if constexpr (!std::is_same_v<std::decay_t<decltype(window)>, std::monostate>) {
                AddWindowItems(window, scene, items);
            }
        },
        layer.Current());
    for (const Button& button : layer.Buttons()) {
        if (std::holds_alternative<FlatHexagon>(button.area)) {
            items.push_back(WindowButtonItem(button, looks.Of(button.id)));
        }
    }
    const FocusStop focus = scene.Focus();
    if (!scene.KeyboardInUse() || !focus) {
        return;
    }
    // A loop of its own, so that the mark lies over all the buttons and no neighbour covers it. If
    // the focus is on a stop that is not a hexagon, nothing is added here.
    for (const Button& button : layer.Buttons()) {
        if (const auto* hexagon = std::get_if<FlatHexagon>(&button.area);
            hexagon != nullptr && button.id == *focus) {
            items.push_back(FocusMarkItem(*hexagon));
        }
    }
}

void AddRoot(const Scene& scene, const ButtonLooks& looks, DrawList& items) {
    items.push_back(ScoreDisplay(scene.Root().stScore));
    items.push_back(ScoreLabel());
    const auto button = [&](ButtonId id) { items.push_back(TopBarButtonItem(id, looks.Of(id))); };
    // The root's depths: Exit, Help!, Scores, Hide, Size and its icon, Options, New.
    button(ButtonId::Exit);
    button(ButtonId::Help);
    button(ButtonId::Scores);
    button(ButtonId::Hide);
    button(ButtonId::Size);
    // Comes straight after the Size button so that the icon lies on it.
    items.push_back(SizeIconItem());
    button(ButtonId::Options);
    button(ButtonId::New);
    items.push_back(LevelDisplay(scene.stLevel()));
}

} // namespace

// The id depends on the cell alone, as in "ball c12" for cell 12, so it stays the same whatever
// ball lies there.
std::string CellBallId(int k) {
    return Named("ball c", {k});
}

std::optional<DrawItem> CellBallItem(const Scene& scene, int k) {
    const Cell& cell = scene.Board().cell(k);
    if (!cell.Ball) {
        return std::nullopt;
    }
    return BallItem(CellBallId(k), *cell.Ball, CellPosition(k), kBallScale, kBallScale,
                    scene.ColourMarks());
}

void CarrierItems(const Scene& scene, DrawList& items) {
    // The old contents go first, so the list ends up empty when there is neither a carrier nor a
    // carried ball.
    items.clear();
    AddCarrier(scene.Board().carrier(), scene.ColourMarks(), items);
}

std::optional<DrawItem> HelpFaceItem(const Scene& scene) {
    const HelpWindow* help = scene.Windows().Get<HelpWindow>();
    if (help == nullptr) {
        return std::nullopt;
    }
    return HelpPupils(help->faceFrame);
}

DrawList SceneItems(const Scene& scene) {
    DrawList items;
    SceneItems(scene, items);
    return items;
}

void SceneItems(const Scene& scene, DrawList& items) {
    // clear() keeps the vector's memory, so a caller that passes the same list every frame pays
    // for the reserve only once.
    items.clear();
    items.reserve(96);
    items.push_back(StageBase());
    AddBoard(scene.Board(), scene.ColourMarks(), items);
    if (scene.KeyboardInUse()) {
        // Placed after the balls so that the outline shows over them, and before the window so
        // that an open window covers it.
        items.push_back(CursorItem(scene.CursorCell()));
    }
    // The pointer is tested against the buttons once for the whole frame.
    const ButtonLooks looks = scene.ButtonStates();
    AddWindow(scene, looks, items);
    AddRoot(scene, looks, items);
}

} // namespace hexhive::art
