// Prints where things lie on the 690 x 600 stage for the publish walk-through: the
// buttons it clicks and the cells as "name x y" lines, and the score save window's
// name field as "name-field-box left top width height". Read from the scene
// itself, so the end-to-end test follows any change of layout.
#include "game/BoardGeometry.h"
#include "screens/Geometry.h"
#include "screens/Scene.h"

#include <cstdio>
#include <variant>

namespace {

using namespace hexhive;

Point Centre(const HitArea& area) {
    if (const auto* hexagon = std::get_if<FlatHexagon>(&area)) {
        return hexagon->centre;
    }
    const auto& rect = std::get<Rect>(area);
    return {rect.left + rect.width / 2, rect.top + rect.height / 2};
}

void PrintButtons(const Scene& scene,
                  std::initializer_list<std::pair<ButtonId, const char*>> named) {
    for (const Button& button : scene.ActiveButtons()) {
        for (const auto& [id, name] : named) {
            if (button.id == id) {
                const Point at = Centre(button.area);
                std::printf("%s %.2f %.2f\n", name, at.x, at.y);
            }
        }
    }
}

} // namespace

int main() {
    Scene scene(SceneServices{
        .command = [](std::string_view, std::string_view) {},
        .openAddress = [](std::string_view) {},
        .nowMs = [] { return std::int64_t{0}; },
        .randomBelow = [](int) { return 0; },
        .today = [] { return CalendarDate{}; },
        .playClearSound = [] {},
    });
    scene.Start();
    PrintButtons(scene, {{ButtonId::HelpPlay, "help-play"}});
    scene.HideHelpWnd();
    PrintButtons(scene, {{ButtonId::Scores, "scores"}, {ButtonId::Options, "options"}});
    scene.ShowOptionsWnd();
    PrintButtons(scene,
                 {{ButtonId::OptionsLevel, "options-level"}, {ButtonId::OptionsOk, "options-ok"}});
    scene.HideOptionsWnd();
    scene.ShowScoreTableWnd();
    PrintButtons(scene, {{ButtonId::ScoreTablePublish, "publish"}});
    scene.HideScoreTableWnd();
    scene.ShowScoreSaveWnd(0);
    if (const auto field = scene.NameFieldRect()) {
        std::printf("name-field-box %.2f %.2f %.2f %.2f\n", field->left, field->top, field->width,
                    field->height);
    }
    for (int k = 0; k < NumCells; ++k) {
        const Point at = BoardToStage(CellPosition(k));
        std::printf("cell %.2f %.2f\n", at.x, at.y);
    }
    return 0;
}
