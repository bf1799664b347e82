#include "screens/windows/ScoreSaveWindow.h"

#include "channel/CommandChannel.h"
#include "screens/windows/LevelTexts.h"

#include <algorithm>
#include <array>

namespace hexhive {

namespace {

constexpr std::array<std::string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

std::string DateText(const CalendarDate& date) {
    const bool knownMonth = date.month >= 1 && date.month <= 12;
    const std::string_view month = knownMonth ? kMonths[date.month - 1] : std::string_view{};
    return std::to_string(date.year) + "-" + std::string(month) + "-" + std::to_string(date.day);
}

std::string ScoreArgument(const CalendarDate& date, int opLevel, std::string_view name,
                          std::string_view score) {
    std::string argument = DateText(date);
    argument += '\t';
    argument += LevelTag(opLevel);
    argument += name;
    argument += '\t';
    argument += score;
    return argument;
}

ScoreSaveWindow ScoreSaveWindow::ForScore(std::int64_t score) {
    ScoreSaveWindow window;
    window.stYourScore = "Your score is " + std::to_string(score);
    return window;
}

void ScoreSaveWindow::SetName(std::string_view text) {
    stName_.clear();
    std::copy_if(text.begin(), text.end(), std::back_inserter(stName_),
                 [](char c) { return c != '\t' && c != '\n' && c != '\r'; });
}

void ScoreSaveWindow::Open(WindowServices& scene) {
    scene.Send(channel::kNames, LevelLetter(scene.RootVariables().opLevel));
    scene.StandSelectedBall();
}

std::vector<Button> ScoreSaveWindow::Buttons() const {
    return {WindowButton(ButtonId::ScoreSaveOk, "Ok", {-57, 128.3}),
            WindowButton(ButtonId::ScoreSaveCancel, "Cancel", {66, 127.3})};
}

AfterRelease ScoreSaveWindow::Release(ButtonId id, WindowServices& scene) {
    if (id == ButtonId::ScoreSaveOk) {
        const RootState& root = scene.RootVariables();
        // The score sent is the one displayed now, not the one the window shows.
        scene.Send(channel::kScore,
                   ScoreArgument(scene.Today(), root.opLevel, Name(), root.stScore));
        scene.NewGame();
        return AfterRelease::Removed;
    }
    if (id == ButtonId::ScoreSaveCancel) {
        scene.NewGame();
        return AfterRelease::Removed;
    }
    return AfterRelease::StaysOpen;
}

bool ScoreSaveWindow::IsField(std::string_view field) {
    return field == channel::kNameField || field == "stYourScore";
}

void ScoreSaveWindow::Write(std::string_view field, std::string_view value) {
    if (field == channel::kNameField) {
        SetName(value);
    } else {
        stYourScore = value;
    }
}

} // namespace hexhive
