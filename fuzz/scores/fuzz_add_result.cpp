// Adds arbitrary text as a result, then checks that what the file would hold
// reads back to the same best-first listing.

#include "scores/ScoresTable.h"

#include <string>
#include <string_view>

namespace {

std::string Listing(const hexhive::TScoresTable& table) {
    std::string listing;
    table.WalkBestFirst([&](std::int32_t score, const std::string& date, const std::string& name) {
        listing += std::to_string(score) + '\x01' + date + '\x01' + name + '\x02';
        return true;
    });
    return listing;
}

bool HoldsLineBreakOrTab(const std::string& text) {
    return text.find_first_of("\t\n\r") != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hexhive::TScoresTable table(hexhive::CipherKey{});
    table.AddResult({reinterpret_cast<const char*>(data), size});
    if (table.Results().size() != 1) {
        __builtin_trap();
    }
    const auto& record = table.Results().begin()->second;
    const std::string text = table.RetainedText();
    hexhive::TScoresTable reread(hexhive::CipherKey{});
    reread.ParseText(text);
    // Texts without tabs and line breaks are what the game writes; those must
    // read back exactly.
    if (!HoldsLineBreakOrTab(record.Date) && !HoldsLineBreakOrTab(record.Name) &&
        Listing(reread) != Listing(table)) {
        __builtin_trap();
    }
    return 0;
}
