/*
 * Shows a level's results and publishes the top one. Open asks the host for the scores by level
 * letter, and the host fills the rows field by field through Write, where TableField turns a name
 * such as prefix plus "3" into a string in rows. Publish reads row 1 back from those strings, so
 * it sends what the table holds at that moment.
 */
#include "screens/windows/ScoreTableWindow.h"

#include "crypto/PublishedResult.h"
#include "screens/SceneSettings.h"
#include "screens/windows/LevelTexts.h"

#include <charconv>
#include <optional>

namespace hexhive {

namespace {

// The row number N of a field named prefix + N, 1 to 10 in decimal without leading zeros.
std::optional<int> RowOf(std::string_view field, std::string_view prefix) {
    if (!field.starts_with(prefix)) {
        return std::nullopt;
    }
    const std::string_view digits = field.substr(prefix.size());
    // Refusing a leading zero gives each row a single spelling: "1" is accepted, "01" and "0" are
    // not.
    if (digits.empty() || digits.front() == '0') {
        return std::nullopt;
    }
    int row = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), row);
    // from_chars stops at the first character that is not part of the number, so "3x" parses as 3;
    // comparing the end pointer rejects it. A number too large for int is caught by the error
    // code.
    if (error != std::errc{} || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    // Keeps the later index in bounds. from_chars also accepts a minus sign, so "-1" gets this far
    // and is turned away here.
    if (row < 1 || row > ScoreTableWindow::kRows) {
        return std::nullopt;
    }
    return row;
}

// The field of a score table row named by `field`, or null when it names none.
std::string* TableField(ScoreTableWindow& window, std::string_view field) {
    if (const auto row = RowOf(field, channel::kRowDate)) {
        // Rows are named from 1 and stored from 0, so field number 10 lands in rows[9].
        return &window.rows[*row - 1].stDate;
    }
    if (const auto row = RowOf(field, channel::kRowName)) {
        return &window.rows[*row - 1].stName;
    }
    if (const auto row = RowOf(field, channel::kRowScore)) {
        return &window.rows[*row - 1].stScore;
    }
    return nullptr;
}

} // namespace

std::string PublishPayload(std::string_view bestScore, int opLevel, std::string_view bestName,
                           std::string_view productCode) {
    std::string payload(bestScore);
    payload += '\t';
    // The level goes out counted from 1: level 0 is written as "1" and level 2 as "3".
    payload += std::to_string(opLevel + 1);
    payload += '\t';
    payload += bestName;
    payload += '\t';
    payload += productCode;
    payload += "\texe";
    return payload;
}

std::string PublishAddress(std::string_view resultsHost, std::string_view encoded,
                           std::string_view record) {
    std::string address(resultsHost);
    address += "/cgi-bin/gameres.pl?e=";
    address += encoded;
    // Without a record the whole "&g=" part is left out, so the address ends with the encoded
    // payload.
    if (!record.empty()) {
        address += "&g=";
        address += record;
    }
    return address;
}

void ScoreTableWindow::Open(WindowServices& scene) {
    scene.StandSelectedBall();
    scene.Send(channel::kGetScore, LevelLetter(scene.RootVariables().opLevel));
}

std::vector<Button> ScoreTableWindow::Buttons() const {
    return {WindowButton(ButtonId::ScoreTableClose, "Close", {0, 200.9}),
            WindowButton(ButtonId::ScoreTablePublish, "Publish", {-242.65, 3.9})};
}

AfterRelease ScoreTableWindow::Release(ButtonId id, WindowServices& scene) {
    if (id == ButtonId::ScoreTablePublish) {
        // The first row is taken as the best result; the order is the one the host wrote, as
        // nothing here sorts or compares scores.
        const ScoreTableRow& best = rows[0];
        const std::string payload = PublishPayload(best.stScore, scene.RootVariables().opLevel,
                                                   best.stName, settings::kProductCode);
        // The record is looked up with the same row and level as the payload, so that both parts
        // of the address speak of one result.
        const std::string record = scene.ResultRecord(scene.RootVariables().opLevel, best.stDate,
                                                      best.stName, best.stScore);
        const std::string address = PublishAddress(settings::kResultsHost, Crypto(payload), record);
        scene.OpenAddress(address);
        return AfterRelease::Removed;
    }
    return id == ButtonId::ScoreTableClose ? AfterRelease::Removed : AfterRelease::StaysOpen;
}

WindowKeys ScoreTableWindow::Keys() {
    return {{ButtonId::ScoreTablePublish, ButtonId::ScoreTableClose},
            ButtonId::ScoreTableClose,
            ButtonId::ScoreTableClose,
            ButtonId::ScoreTableClose};
}

bool ScoreTableWindow::IsField(std::string_view field) {
    // TableField needs a window to point into, so an empty one stands in. Its address is compared
    // with null and never kept, as it dies with this call.
    ScoreTableWindow probe;
    return TableField(probe, field) != nullptr;
}

void ScoreTableWindow::Write(std::string_view field, std::string_view value) {
    if (std::string* target = TableField(*this, field)) {
        *target = value;
    }
}

} // namespace hexhive
