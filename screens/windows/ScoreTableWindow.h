#pragma once
// The score table window: ten rows the host fills with the level's best results,
// Close, and Publish, which sends the best shown result to the results page.

#include "channel/CommandChannel.h"
#include "screens/Buttons.h"
#include "screens/windows/WindowKeys.h"
#include "screens/windows/WindowServices.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace hexhive {

struct ScoreTableRow {
    std::string stDate;
    std::string stName;
    std::string stScore;
};

struct ScoreTableWindow {
    static constexpr int kRows = channel::kTableRows;
    std::array<ScoreTableRow, kRows> rows;

    void Open(WindowServices& scene);
    [[nodiscard]] std::vector<Button> Buttons() const;
    AfterRelease Release(ButtonId id, WindowServices& scene);
    [[nodiscard]] static WindowKeys Keys();
    // The fields the host may write while the window is open: stDate, stName and
    // stScore followed by the row number.
    [[nodiscard]] static bool IsField(std::string_view field);
    void Write(std::string_view field, std::string_view value);
};

// The text that Publish encodes: score, level number, name, product code, "exe".
[[nodiscard]] std::string PublishPayload(std::string_view bestScore, int opLevel,
                                         std::string_view bestName, std::string_view productCode);
// The results page address for an encoded payload, with the game's record when the
// result has one (a record's text needs no escaping in an address).
[[nodiscard]] std::string PublishAddress(std::string_view resultsHost, std::string_view encoded,
                                         std::string_view record = {});

} // namespace hexhive
