/*
 * Routes a text value to a named field of an open pop-up window. WriteWindowField picks the writer
 * by instance name; each writer checks the field name first and only then asks the layer for the
 * window, so an unknown name is reported as such even while the window is closed. Score table
 * fields carry a row number, which RowOf reads and TableField turns into a pointer to the string.
 * SplitPath cuts a dotted path into its parts.
 */
#include "screens/DisplayPath.h"

#include <charconv>
#include <optional>

namespace hexhive {

namespace {

// The row number N of a field named prefix + N, 1 to 10 in decimal without leading zeros.
std::optional<int> RowOf(std::string_view field, std::string_view prefix) {
    // For the prefix "stName", "stName10" gives row 10, while "stName", "stName0" and "stName03"
    // give none.
    if (!field.starts_with(prefix)) {
        return std::nullopt;
    }
    const std::string_view digits = field.substr(prefix.size());
    if (digits.empty() || digits.front() == '0') {
        return std::nullopt;
    }
    int row = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), row);
    // Parsing stops at the first character that is no digit, so "3x" is caught by its end pointer,
    // not by an error code.
    if (error != std::errc{} || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    // Also turns away a negative number, which from_chars accepts.
    if (row < 1 || row > ScoreTableWindow::kRows) {
        return std::nullopt;
    }
    return row;
}

// The field of a score table row named by `field`, or null when it names none.
std::string* TableField(ScoreTableWindow& window, std::string_view field) {
    // Rows are numbered from 1 in field names but from 0 in the array. The pointer returned leads
    // into the window passed in and is good only as long as that window's rows are.
    if (const auto row = RowOf(field, "stDate")) {
        return &window.rows[*row - 1].stDate;
    }
    if (const auto row = RowOf(field, "stName")) {
        return &window.rows[*row - 1].stName;
    }
    if (const auto row = RowOf(field, "stScore")) {
        return &window.rows[*row - 1].stScore;
    }
    return nullptr;
}

bool IsTableField(std::string_view field) {
    // Looking the name up in a throwaway window keeps the naming rules in TableField alone and
    // needs no open window. The pointer is only compared with null, as the probe ends with the
    // call.
    ScoreTableWindow probe;
    return TableField(probe, field) != nullptr;
}

SetVariableOutcome WriteTable(WindowLayer& layer, std::string_view field, std::string_view value) {
    // This check is also what allows the result of TableField to be dereferenced below without a
    // null test.
    if (!IsTableField(field)) {
        return SetVariableOutcome::UnknownPath;
    }
    auto* window = layer.Get<ScoreTableWindow>();
    if (window == nullptr) {
        return SetVariableOutcome::WindowNotOpen;
    }
    *TableField(*window, field) = value;
    return SetVariableOutcome::Written;
}

SetVariableOutcome WriteScoreSave(WindowLayer& layer, std::string_view field,
                                  std::string_view value) {
    if (field != "stName" && field != "stYourScore") {
        return SetVariableOutcome::UnknownPath;
    }
    auto* window = layer.Get<ScoreSaveWindow>();
    if (window == nullptr) {
        return SetVariableOutcome::WindowNotOpen;
    }
    // The name goes in through the window's SetName, whereas the score text is assigned directly.
    if (field == "stName") {
        window->SetName(value);
    } else {
        window->stYourScore = value;
    }
    return SetVariableOutcome::Written;
}

SetVariableOutcome WriteOptions(WindowLayer& layer, std::string_view field,
                                std::string_view value) {
    if (field != "stLevel" && field != "stSound" && field != "stClear") {
        return SetVariableOutcome::UnknownPath;
    }
    auto* window = layer.Get<OptionsWindow>();
    if (window == nullptr) {
        return SetVariableOutcome::WindowNotOpen;
    }
    // The last branch can only mean stClear, because the check at the top has ruled out other
    // names. A new field must be added in both places.
    std::string& target = field == "stLevel"   ? window->stLevel
                          : field == "stSound" ? window->stSound
                                               : window->stClear;
    target = value;
    return SetVariableOutcome::Written;
}

} // namespace

SetVariableOutcome WriteWindowField(WindowLayer& layer, std::string_view instance,
                                    std::string_view field, std::string_view value) {
    if (instance == "wndScoreTableUp") {
        return WriteTable(layer, field, value);
    }
    if (instance == "wndScoreSaveUp") {
        return WriteScoreSave(layer, field, value);
    }
    if (instance == "wndOptionsUp") {
        return WriteOptions(layer, field, value);
    }
    return SetVariableOutcome::UnknownPath;
}

bool SplitPath(std::string_view path, std::string_view* parts, int count) {
    int found = 0;
    while (found < count) {
        const auto dot = path.find('.');
        // Each part is a view into the caller's text, which must outlive it. Without a further
        // dot, substr takes all that remains.
        parts[found++] = path.substr(0, dot);
        if (dot == std::string_view::npos) {
            // With a count of 3, "a.b" ends here with two parts and fails, "a.b.c" succeeds, and
            // "a.b.c.d" leaves the loop with a dot still following the third part. Parts found
            // before a failure have already been written to the array.
            return found == count;
        }
        path.remove_prefix(dot + 1);
    }
    return false;
}

} // namespace hexhive
