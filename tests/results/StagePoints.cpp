// Prints where on the 690 x 600 stage a player clicks: the centre of each cell and
// of the buttons the publish walk-through needs, as "name x y" lines. Read from
// the scene itself, so the end-to-end test follows any change of layout. Cells
// that lie under a button of the score save window are marked, so that blind
// play never presses Ok or Cancel by accident.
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
    PrintButtons(scene, {{ButtonId::ScoreSaveOk, "save-ok"}});
    if (const auto field = scene.NameFieldRect()) {
        std::printf("name-field %.2f %.2f\n", field->left + field->width / 2,
                    field->top + field->height / 2);
    }
    const std::vector<Button> saveButtons = scene.ActiveButtons();
    for (int k = 0; k < NumCells; ++k) {
        const Point at = BoardToStage(CellPosition(k));
        bool underButton = false;
        for (const Button& button : saveButtons) {
            underButton = underButton || button.Contains(at);
        }
        std::printf("%s %.2f %.2f\n", underButton ? "cell-under-button" : "cell", at.x, at.y);
    }
    return 0;
}
