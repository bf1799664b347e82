#pragma once
// What the stage shows, in the words assistive technology passes on: the board
// read row by row, the top bar's names and bubbles, the open window's texts and
// buttons, and where each of them lies on the stage.

#include "screens/Geometry.h"
#include "screens/Scene.h"

#include <QAccessible>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace hexhive {

// The 61 cells in reading order.
[[nodiscard]] const std::vector<int>& ReadingOrder();

// The top bar: what each button does, and its bubble.
struct TopBarText {
    ButtonId id;
    const char* name;
    const char* bubble;
};
inline constexpr std::array<TopBarText, 7> kTopBar{{
    {ButtonId::New, "New game", "New"},
    {ButtonId::Scores, "Score table", "Scores"},
    {ButtonId::Options, "Options", "Options"},
    {ButtonId::Help, "Help", "Help!"},
    {ButtonId::Size, "Window size", "Size"},
    {ButtonId::Hide, "Minimise", "Hide"},
    {ButtonId::Exit, "Exit", "Exit"},
}};

// The spoken name of a board cell: its ball's colour (or "Empty") and its place as
// the key table names it ("Red ball, E5").
[[nodiscard]] QString CellAccessibleName(int kind, int cell);

// One thing the open window says or offers, in reading order.
struct DialogEntry {
    QAccessible::Role role;
    QString name;
    std::optional<ButtonId> button;
};
[[nodiscard]] std::vector<DialogEntry> DialogEntries(const Scene& scene);
[[nodiscard]] QString DialogName(const Scene& scene);
// What a screen reader reads of the open window beyond its items, if anything.
[[nodiscard]] QString DialogDescription(const Scene& scene);
// What an item is known by while its window stays open: a button by what it
// does, a text by its place. Rows the host fills in later move the buttons
// down the list, and must not make a button another.
[[nodiscard]] int DialogItemKey(const std::vector<DialogEntry>& entries, std::size_t position);
[[nodiscard]] std::optional<std::size_t> DialogItemAt(const std::vector<DialogEntry>& entries,
                                                      int key);

// Where things lie on the stage.
[[nodiscard]] Rect DialogRect(const Scene& scene);
[[nodiscard]] std::optional<Rect> ButtonRect(const Scene& scene, ButtonId id);

[[nodiscard]] QString FromScene(const std::string& text);

} // namespace hexhive
