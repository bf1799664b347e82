/*
 * Replaces the score window's name with the given text, leaving out tabs and line breaks.
 */
#include "screens/Windows.h"

#include <algorithm>

namespace hexhive {

void ScoreSaveWindow::SetName(std::string_view text) {
    // The old name is cleared first, so text must not be a view of it.
    stName_.clear();
    std::copy_if(text.begin(), text.end(), std::back_inserter(stName_),
                 [](char c) { return c != '\t' && c != '\n' && c != '\r'; });
}

} // namespace hexhive
