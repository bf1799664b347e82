/*
 * Turns board events into the sentences a listening player hears. Narrate picks the Say overload
 * for the event's type, and the overloads build their text from shared helpers for colours, cells,
 * points and shapes. A clearing takes the longest path: ShapeName says what each shape was, Where
 * says which cells it emptied, and Say joins them into one sentence with the points and score. No
 * state is kept between calls.
 */
#include "screens/Narration.h"

#include "game/CellNames.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace hexhive {

namespace {

// Ordered by colour number: colour 1 is at index 0, so ColourName subtracts one.
constexpr std::array<std::string_view, 9> kColourNames{
    "Blue", "Red", "Green", "Maroon", "Violet", "Orange", "Light blue", "Yellow", "Black"};

constexpr std::array<std::string_view, 10> kNumberWords{"no",   "one", "two",   "three", "four",
                                                        "five", "six", "seven", "eight", "nine"};

std::string Ball(int color) {
    return std::string(ColourName(color)) + " ball";
}

std::string ShapeName(const ClearedShape& shape) {
    switch (shape.kind) {
    case ShapeKind::Ring:
        // A ring around a ball takes that ball with it.
        return shape.balls > 5 ? "Ring of six and its centre" : "Ring of six";
    case ShapeKind::Line: {
        // shape.balls is one less than the length spoken: 4 gives "Line of five". From 9 up the
        // length passes the end of kNumberWords and is written in digits, as "Line of 10".
        const auto length = static_cast<std::size_t>(shape.balls + 1);
        return "Line of " + std::string(length < kNumberWords.size() ? kNumberWords.at(length)
                                                                     : std::to_string(length));
    }
    case ShapeKind::Star:
        return "Star";
    case ShapeKind::Diamond:
        return "Diamond";
    }
    return "Shape";
}

// Cells in reading order: by row, then from the west.
std::vector<int> InReadingOrder(std::vector<int> cells) {
    // Pairs compare by row first and by place only within the same row, which gives the reading
    // order.
    const auto key = [](int cell) {
        const auto at = static_cast<std::size_t>(cell);
        return std::pair(Rows().row.at(at), Rows().place.at(at));
    };
    std::sort(cells.begin(), cells.end(), [&](int a, int b) { return key(a) < key(b); });
    return cells;
}

// Which cells a shape emptied: a line by its two ends, a ring by its centre,
// the small shapes cell by cell.
std::string Where(const ClearedShape& shape) {
    // A ring whose centre is negative is not named by it and falls through to the list of its
    // cells.
    if (shape.kind == ShapeKind::Ring && shape.centre >= 0) {
        return " around " + CellName(shape.centre);
    }
    // This also protects the line case below, since front() and back() need at least one cell.
    if (shape.cells.empty()) {
        return {};
    }
    const std::vector<int> cells = InReadingOrder(shape.cells);
    if (shape.kind == ShapeKind::Line) {
        return " from " + CellName(cells.front()) + " to " + CellName(cells.back());
    }
    std::string at = " at ";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        at += (i == 0 ? "" : ", ") + CellName(cells[i]);
    }
    return at;
}

// The second and later shapes of a list begin in lower case.
std::string Lower(std::string name) {
    // Changes the first letter alone, so cell names later in the text, such as "E5", keep their
    // capitals.
    if (!name.empty() && name[0] >= 'A' && name[0] <= 'Z') {
        name[0] = static_cast<char>(name[0] - 'A' + 'a');
    }
    return name;
}

std::string Points(std::int64_t points) {
    return std::to_string(points) + (points == 1 ? " point" : " points");
}

std::string Say(const BallSelected& e) {
    return Ball(e.color) + " selected";
}
std::string Say(const SelectionDropped& e) {
    return Ball(e.color) + " let go";
}
std::string Say(const NoPathTo& e) {
    return "No free path to " + CellName(e.cell);
}
std::string Say(const BallLanded& e) {
    return Ball(e.color) + " moved to " + CellName(e.cell);
}
std::string Say(const BallsAdded& e) {
    std::string text =
        std::to_string(e.balls.size()) + (e.balls.size() == 1 ? " new ball: " : " new balls: ");
    for (std::size_t i = 0; i < e.balls.size(); ++i) {
        text += (i == 0 ? "" : ", ") + std::string(ColourName(e.balls[i].color)) + " " +
                CellName(e.balls[i].cell);
    }
    return text;
}
std::string Say(const ShapesCleared& e) {
    std::string shapes;
    for (std::size_t i = 0; i < e.shapes.size(); ++i) {
        // The whole phrase, cells included, is built before joining. Three shapes read as "A, b
        // and c": the second follows a comma, the last follows "and", and both begin in lower
        // case.
        const std::string name = ShapeName(e.shapes[i]) + " cleared" + Where(e.shapes[i]);
        shapes += i == 0 ? name : (i + 1 == e.shapes.size() ? " and " : ", ") + Lower(name);
    }
    return shapes + ", " + Points(e.points) + ", score " + std::to_string(e.score);
}
std::string Say(const BoardEmptied& e) {
    return "Board empty, " + std::to_string(e.bonus) + " bonus points, score " +
           std::to_string(e.score);
}
std::string Say(const GameEnded& e) {
    return "Game over, your score is " + std::to_string(e.score);
}

} // namespace

// The range check comes before the table is read, so at() cannot throw here; colour 0 or 10 gives
// "Vanishing".
std::string_view ColourName(int color) {
    return color >= 1 && color <= 9 ? kColourNames.at(static_cast<std::size_t>(color - 1))
                                    : std::string_view("Vanishing");
}

// The overload is chosen at compile time, so a new event type in BoardEvent needs a Say of its own
// before this builds.
std::string Narrate(const BoardEvent& event) {
    return std::visit([](const auto& e) { return Say(e); }, event);
}

} // namespace hexhive
