#pragma once
// Writes by display path into the window layer, as the host's SetVariable makes them.

#include "screens/Windows.h"

#include <string_view>

namespace hexhive {

enum class SetVariableOutcome {
    Written,       // the field now holds the value
    WindowNotOpen, // the path names a field of a window that is not open: nothing changes
    UnknownPath,   // no such text field in the scene
};

// Writes a field of the open window; `instance` is the window's instance name
// ("wndScoreTableUp") and `field` the field's variable name ("stName3").
[[nodiscard]] SetVariableOutcome WriteWindowField(WindowLayer& layer, std::string_view instance,
                                                  std::string_view field, std::string_view value);

// Splits "HexBoard.wndScoreSaveUp.stName" at its dots; returns false for any other
// number of parts than `count`.
[[nodiscard]] bool SplitPath(std::string_view path, std::string_view* parts, int count);

} // namespace hexhive
