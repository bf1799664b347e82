/*
 * Turns the scene's state into what assistive technology is told: the open window's entries, name,
 * description and rectangle, a button's rectangle, and the names and reading order of the board's
 * cells. The window's entries are rebuilt from the scene at each call, its own texts and lines
 * first and its hexagonal buttons after them. Since a position in that list can shift as the
 * window changes, DialogItemKey and DialogItemAt translate between positions and keys, and both
 * need the list as DialogEntries builds it.
 */
#include "host/StageContent.h"

#include "game/CellNames.h"
#include "screens/Narration.h"
#include "screens/text/EightBitText.h"
#include "screens/windows/HelpText.h"

#include <algorithm>
#include <cmath>

namespace hexhive {

QString FromScene(const std::string& text) {
    return FromEightBit(text);
}

namespace {

// Without a button id the entry is keyed by its position, so a text inserted before it changes its
// key.
void AddText(std::vector<DialogEntry>& entries, const QString& name) {
    entries.push_back({QAccessible::StaticText, name, std::nullopt});
}

// The help window's texts, its chart of points by name, and its lines for the
// colour marks and the key table.
void AddHelpTexts(std::vector<DialogEntry>& entries, const Scene& scene) {
    AddText(entries, QStringLiteral("HexHive is a new puzzle game."));
    AddText(entries,
            QStringLiteral(
                "Your goal  is to help Tazel clear the board from color balls. To move a ball, "
                "click on it and then on the destination cell; balls can only go through free "
                "cells. Try to score as many points as possible, the simple three and "
                "four-balls patterns will ease your task in dire situations."));
    AddText(entries, QStringLiteral("Points:"));
    for (const PointsRow& row : kPointsRows) {
        AddText(
            entries,
            QString::fromLatin1(row.shape.data(), static_cast<qsizetype>(row.shape.size())) +
                QStringLiteral(": ") +
                QString::fromLatin1(row.points.data(), static_cast<qsizetype>(row.points.size())) +
                QStringLiteral(" points"));
    }
    // These two lines carry a ButtonId, so their keys do not depend on how many texts or rows of
    // points come before them.
    entries.push_back(
        {QAccessible::Button,
         FromScene(std::string(ColourMarksText(scene.ColourMarks(), scene.ColourMarksKept()))),
         ButtonId::HelpMarks});
    entries.push_back(
        {QAccessible::Button, FromScene(std::string(kKeysLineText)), ButtonId::HelpKeys});
}

// What the open window says, and the score save window's name field.
void AddWindowTexts(std::vector<DialogEntry>& entries, const Scene& scene) {
    const WindowLayer& layer = scene.Windows();
    const auto text = [&](const QString& name) { AddText(entries, name); };
    if (const auto* options = layer.Get<OptionsWindow>()) {
        text(QStringLiteral("Options:"));
        entries.push_back(
            {QAccessible::Button, FromScene(options->stSound), ButtonId::OptionsSound});
        entries.push_back(
            {QAccessible::Button, FromScene(options->stLevel), ButtonId::OptionsLevel});
        entries.push_back(
            {QAccessible::Button, FromScene(options->stClear), ButtonId::OptionsAutoClear});
    } else if (layer.IsOpen<ExitWindow>()) {
        text(QStringLiteral("Do you really want to quit?"));
    } else if (layer.IsOpen<HelpWindow>()) {
        AddHelpTexts(entries, scene);
    } else if (const auto* save = layer.Get<ScoreSaveWindow>()) {
        text(QStringLiteral("Congratulations!"));
        text(FromScene(save->stYourScore));
        text(QStringLiteral("Input your name here:"));
        // Three texts always precede the field, so its position, and with it its key, is 3. The
        // status is added after it for that reason: it may come and go without changing the
        // field's key.
        entries.push_back({QAccessible::EditableText, FromScene(save->Name()), std::nullopt});
        if (!save->Status().empty()) {
            text(FromScene(save->Status())); // saving, or why the result is not stored
        }
    } else if (const auto* table = layer.Get<ScoreTableWindow>()) {
        text(QStringLiteral("Best results"));
        for (std::size_t i = 0; i < table->rows.size(); ++i) {
            const ScoreTableRow& row = table->rows[i];
            // A skipped row still counts: if row 2 is empty, the row after it is read as 3. A row
            // with only a date is skipped too.
            if (!row.stName.empty() || !row.stScore.empty()) {
                text(
                    QStringLiteral("%1. %2 %3 %4")
                        .arg(i + 1)
                        .arg(FromScene(row.stDate), FromScene(row.stName), FromScene(row.stScore)));
            }
        }
    }
}

// The window's own hexagonal buttons, named by their labels, in the order Tab
// visits them.
void AddWindowButtons(std::vector<DialogEntry>& entries, const WindowLayer& layer) {
    const std::vector<Button> buttons = layer.Buttons();
    // A window without keys gives no stops, and so no buttons here.
    const WindowKeys keys = layer.Keys().value_or(WindowKeys{});
    for (const FocusStop& stop : keys.stops) {
        const auto at = std::find_if(buttons.begin(), buttons.end(), [&](const Button& b) {
            // A stop whose button has another shape is passed over, as is one that matches no
            // button.
            return b.id == stop && std::holds_alternative<FlatHexagon>(b.area);
        });
        if (at != buttons.end()) {
            entries.push_back(
                {QAccessible::Button,
                 QString::fromLatin1(at->label.data(), static_cast<qsizetype>(at->label.size())),
                 at->id});
        }
    }
}

} // namespace

std::vector<DialogEntry> DialogEntries(const Scene& scene) {
    std::vector<DialogEntry> entries;
    AddWindowTexts(entries, scene);
    AddWindowButtons(entries, scene.Windows());
    return entries;
}

// The score table is the fall-through, so its name is also returned when no window is open; ask
// only while one is.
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

QString DialogDescription(const Scene& scene) {
    const WindowLayer& layer = scene.Windows();
    if (layer.IsOpen<HelpWindow>()) {
        return FromScene(std::string(HelpSpoken()));
    }
    if (layer.IsOpen<ScoreSaveWindow>()) {
        return QStringLiteral("Type your name; Enter saves the result, Escape leaves without "
                              "saving.");
    }
    return {};
}

// A button's key is 1000 plus its id, wherever it stands; any other entry's key is its position. A
// button with id 2 has key 1002 even if a status line moves it from position 4 to 5. The two
// ranges stay apart only while positions are below 1000 and ids are not negative. A position past
// the end throws.
int DialogItemKey(const std::vector<DialogEntry>& entries, std::size_t position) {
    constexpr int kButtons = 1000;
    const DialogEntry& entry = entries.at(position);
    return entry.button ? kButtons + static_cast<int>(*entry.button) : static_cast<int>(position);
}

// Nothing is returned once a button has left the list. A text's key finds whatever text now stands
// at that position, which may not be the one it was made for.
std::optional<std::size_t> DialogItemAt(const std::vector<DialogEntry>& entries, int key) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (DialogItemKey(entries, i) == key) {
            return i;
        }
    }
    return std::nullopt;
}

// The rectangle is centred on the board's origin: 610 by 529 board units for the help and score
// table windows, and about 405.7 by 351.8 for the others at 0.665.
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
            // The hexagon is stored by its centre, the rectangle by its corner: centre (100, 50)
            // with width 40 and height 30 gives a corner at (80, 35).
            return Rect{hexagon->centre.x - hexagon->width / 2,
                        hexagon->centre.y - hexagon->height / 2, hexagon->width, hexagon->height};
        }
        // An area that is neither of these two shapes would make std::get throw.
        return std::get<Rect>(button.area);
    }
    return std::nullopt;
}

// Built once, row after row, on the first call; the reference stays valid from then on.
const std::vector<int>& ReadingOrder() {
    static const std::vector<int> order = [] {
        std::vector<int> cells;
        for (const auto& row : Rows().cells) {
            cells.insert(cells.end(), row.begin(), row.end());
        }
        return cells;
    }();
    return order;
}

// Kinds 1 to 9 are named by colour; any other value, 0 included, reads as "Empty". The cell's own
// name comes last.
QString CellAccessibleName(int kind, int cell) {
    const QString what = kind >= 1 && kind <= 9
                             ? FromScene(std::string(ColourName(kind))) + QStringLiteral(" ball")
                             : QStringLiteral("Empty");
    return what + QStringLiteral(", ") + QString::fromStdString(CellName(cell));
}

} // namespace hexhive
