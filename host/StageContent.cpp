#include "host/StageContent.h"

#include "screens/text/EightBitText.h"

#include <algorithm>
#include <cmath>

namespace hexhive {

namespace {

const char* const kColourNames[] = {"Blue",   "Red",        "Green",  "Maroon", "Violet",
                                    "Orange", "Light blue", "Yellow", "Black"};

} // namespace

const BoardLayout& Layout() {
    static const BoardLayout layout = [] {
        BoardLayout built;
        for (int k = 0; k < NumCells; ++k) {
            const double offset = (CellPosition(k).y - CellPosition(0).y) / kRowStepY;
            const int row = static_cast<int>(std::lround(offset)) + kBoardRows / 2;
            built.rows[static_cast<std::size_t>(row)].push_back(k);
        }
        for (int row = 0; row < kBoardRows; ++row) {
            auto& cells = built.rows[static_cast<std::size_t>(row)];
            std::sort(cells.begin(), cells.end(),
                      [](int a, int b) { return CellPosition(a).x < CellPosition(b).x; });
            for (std::size_t column = 0; column < cells.size(); ++column) {
                built.row[static_cast<std::size_t>(cells[column])] = row;
                built.column[static_cast<std::size_t>(cells[column])] = static_cast<int>(column);
            }
        }
        return built;
    }();
    return layout;
}

QString FromScene(const std::string& text) {
    return FromEightBit(text);
}

std::vector<DialogEntry> DialogEntries(const Scene& scene) {
    std::vector<DialogEntry> entries;
    const auto text = [&](const QString& name) {
        entries.push_back({QAccessible::StaticText, name, std::nullopt});
    };
    const auto button = [&](ButtonId id, const QString& name) {
        entries.push_back({QAccessible::Button, name, id});
    };
    const WindowLayer& layer = scene.Windows();
    if (const auto* options = layer.Get<OptionsWindow>()) {
        text(QStringLiteral("Options:"));
        button(ButtonId::OptionsSound, FromScene(options->stSound));
        button(ButtonId::OptionsLevel, FromScene(options->stLevel));
        button(ButtonId::OptionsAutoClear, FromScene(options->stClear));
    } else if (layer.IsOpen<ExitWindow>()) {
        text(QStringLiteral("Do you really want to quit?"));
    } else if (layer.IsOpen<HelpWindow>()) {
        text(QStringLiteral("HexHive is a new puzzle game."));
        text(QStringLiteral(
            "Your goal  is to help Tazel clear the board from color balls. To move a ball, "
            "click on it and then on the destination cell; balls can only go through free "
            "cells. Try to score as many points as possible, the simple three and four-balls "
            "patterns will ease your task in dire situations."));
    } else if (const auto* save = layer.Get<ScoreSaveWindow>()) {
        text(QStringLiteral("Congratulations!"));
        text(FromScene(save->stYourScore));
        text(QStringLiteral("Input your name here:"));
        entries.push_back({QAccessible::EditableText, FromScene(save->Name()), std::nullopt});
        if (!save->Status().empty()) {
            text(FromScene(save->Status())); // saving, or why the result is not stored
        }
    } else if (const auto* table = layer.Get<ScoreTableWindow>()) {
        text(QStringLiteral("Best results"));
        for (std::size_t i = 0; i < table->rows.size(); ++i) {
            const ScoreTableRow& row = table->rows[i];
            if (!row.stName.empty() || !row.stScore.empty()) {
                text(
                    QStringLiteral("%1. %2 %3 %4")
                        .arg(i + 1)
                        .arg(FromScene(row.stDate), FromScene(row.stName), FromScene(row.stScore)));
            }
        }
    }
    // The window's own hexagonal buttons, named by their labels, in the order Tab
    // visits them.
    const std::vector<Button> buttons = layer.Buttons();
    const WindowKeys keys = layer.Keys().value_or(WindowKeys{});
    for (const FocusStop& stop : keys.stops) {
        const auto at = std::find_if(buttons.begin(), buttons.end(), [&](const Button& b) {
            return b.id == stop && std::holds_alternative<FlatHexagon>(b.area);
        });
        if (at != buttons.end()) {
            button(at->id,
                   QString::fromLatin1(at->label.data(), static_cast<qsizetype>(at->label.size())));
        }
    }
    return entries;
}

QString DialogName(const Scene& scene) {
    const WindowLayer& layer = scene.Windows();
    if (layer.IsOpen<OptionsWindow>()) {
        return QStringLiteral("Options");
    }
    if (layer.IsOpen<ExitWindow>()) {
        return QStringLiteral("Exit");
    }
    if (layer.IsOpen<HelpWindow>()) {
        return QStringLiteral("Help");
    }
    if (layer.IsOpen<ScoreSaveWindow>()) {
        return QStringLiteral("Save your score");
    }
    return QStringLiteral("Best results");
}

Rect DialogRect(const Scene& scene) {
    const WindowLayer& layer = scene.Windows();
    const double scale =
        layer.IsOpen<HelpWindow>() || layer.IsOpen<ScoreTableWindow>() ? 1.0 : 0.665;
    return BoardRectToStage({-305 * scale, -264.5 * scale}, {305 * scale, 264.5 * scale});
}

std::optional<Rect> ButtonRect(const Scene& scene, ButtonId id) {
    for (const Button& button : scene.ActiveButtons()) {
        if (button.id != id) {
            continue;
        }
        if (const auto* hexagon = std::get_if<FlatHexagon>(&button.area)) {
            return Rect{hexagon->centre.x - hexagon->width / 2,
                        hexagon->centre.y - hexagon->height / 2, hexagon->width, hexagon->height};
        }
        return std::get<Rect>(button.area);
    }
    return std::nullopt;
}

const std::vector<int>& ReadingOrder() {
    static const std::vector<int> order = [] {
        std::vector<int> cells;
        for (const auto& row : Layout().rows) {
            cells.insert(cells.end(), row.begin(), row.end());
        }
        return cells;
    }();
    return order;
}

QString CellAccessibleName(int kind, int row, int column) {
    const QString what = kind >= 1 && kind <= 9
                             ? QString::fromLatin1(kColourNames[kind - 1]) + QStringLiteral(" ball")
                             : QStringLiteral("Empty");
    return QStringLiteral("%1, row %2, column %3").arg(what).arg(row).arg(column);
}

} // namespace hexhive
