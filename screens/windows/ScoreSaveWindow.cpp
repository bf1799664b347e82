/*
 * Turns a finished game's score and the player's name into a save request and follows it to its
 * answer. Release moves state_ to Saving and sends; SaveAnswered then moves it to Saved, Failed,
 * Stopped or StoredDespiteCancel, either inside that send or later. sending_ marks the first case,
 * and stopping_ marks a Cancel pressed during the wait. Writes from the host reach the fields
 * through Write and leave the state alone.
 */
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
    // Months count from 1, so 12 reads element 11. A month outside 1 to 12 leaves the middle part
    // empty: year 2001, month 0, day 5 gives "2001--5".
    const std::string_view month = knownMonth ? kMonths[date.month - 1] : std::string_view{};
    return std::to_string(date.year) + "-" + std::string(month) + "-" + std::to_string(date.day);
}

std::string ScoreArgument(const CalendarDate& date, int opLevel, std::string_view name,
                          std::string_view score) {
    std::string argument = DateText(date);
    argument += '\t';
    // The tag ends in its own space, so the name follows directly: level 0, name "Ann" and score
    // "120" give the date, a tab, "(n) Ann", a tab and "120".
    argument += LevelTag(opLevel);
    argument += name;
    argument += '\t';
    argument += score;
    return argument;
}

std::string KeptName(std::string_view text) {
    std::string kept;
    std::copy_if(text.begin(), text.end(), std::back_inserter(kept),
                 [](char c) { return c != '\t' && c != '\n' && c != '\r'; });
    return kept;
}

ScoreSaveWindow ScoreSaveWindow::ForScore(std::int64_t score) {
    ScoreSaveWindow window;
    window.score_ = std::to_string(score);
    // The bare digits stay in score_ apart from this sentence. Ok sends score_, so a host write to
    // stYourScore does not alter the saved result.
    window.stYourScore = "Your score is " + window.score_;
    return window;
}

void ScoreSaveWindow::SetName(std::string_view text) {
    stName_ = KeptName(text);
}

bool ScoreSaveWindow::SaveAnswered(std::string_view whyNotSaved) {
    // An answer counts only while a save is pending; a second answer to the same save finds
    // another state and changes nothing.
    if (state_ != SaveState::Saving) {
        return false;
    }
    // After Cancel the answer reads the other way round: a reason means nothing was stored, and an
    // empty one means the result got in first, which the player has to be told.
    if (stopping_) {
        stopping_ = false;
        // Stopped, or failed on its own: either way nothing is stored, as Cancel asked.
        state_ = whyNotSaved.empty() ? SaveState::StoredDespiteCancel : SaveState::Stopped;
        status_ = whyNotSaved.empty() ? std::string(kStoredDespiteCancelNote) : std::string();
        return !sending_;
    }
    if (whyNotSaved.empty()) {
        state_ = SaveState::Saved;
        status_.clear();
    } else {
        state_ = SaveState::Failed;
        status_ = "Not saved: " + std::string(whyNotSaved) + ".\nOk tries again.";
    }
    // During Ok's own send this is false, because Release looks at state_ as soon as Send returns
    // and closes the window itself. Returning true there would have the scene act on the same
    // answer as well.
    return !sending_;
}

void ScoreSaveWindow::NoteLeftOut() {
    // While a save is pending the status line tells of its progress, so the note must not
    // overwrite it.
    if (state_ != SaveState::Saving) {
        status_ = std::string(kLeftOutNote);
    }
}

void ScoreSaveWindow::NoteClosing() {
    // Once Cancel was pressed, the stopping note stays, since the closing note speaks of a result
    // being stored.
    if (state_ == SaveState::Saving && !stopping_) {
        status_ = std::string(kClosingNote);
    }
}

void ScoreSaveWindow::TypeName(std::string_view text) {
    SetName(text);
    nameTyped_ = true;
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
    if (state_ == SaveState::StoredDespiteCancel &&
        (id == ButtonId::ScoreSaveOk || id == ButtonId::ScoreSaveCancel)) {
        scene.NewGame(); // the result is in the table; either button goes on
        return AfterRelease::Removed;
    }
    if (id == ButtonId::ScoreSaveCancel && state_ == SaveState::Saving) {
        // Cancel may be pressed repeatedly while waiting, but the stop command goes out once per
        // save.
        if (!stopping_) {
            stopping_ = true;
            status_ = std::string(kStoppingNote);
            scene.Send(channel::kStopSave);
        }
        return AfterRelease::StaysOpen;
    }
    if (id == ButtonId::ScoreSaveOk) {
        if (state_ == SaveState::Saving) {
            return AfterRelease::StaysOpen; // one save at a time
        }
        // The state must be Saving before the send: a host that answers inside Send calls
        // SaveAnswered, which ignores answers in other states. After a failure Ok comes through
        // here again with the name kept.
        state_ = SaveState::Saving;
        status_ = "Saving your result...";
        // The result of the game that ended, as the window shows it: a game started
        // meanwhile from the top bar has a score of its own, usually 0.
        sending_ = true;
        scene.Send(channel::kScore,
                   ScoreArgument(scene.Today(), scene.RootVariables().opLevel, Name(), score_));
        sending_ = false;
        if (state_ != SaveState::Saved) {
            return AfterRelease::StaysOpen; // the answer comes later, or it failed
        }
        scene.NewGame();
        return AfterRelease::Removed;
    }
    if (id == ButtonId::ScoreSaveCancel) {
        scene.NewGame();
        return AfterRelease::Removed;
    }
    return AfterRelease::StaysOpen;
}

WindowKeys ScoreSaveWindow::Keys() {
    // The mark starts on the name field (no button), where the player types.
    return {{std::nullopt, ButtonId::ScoreSaveOk, ButtonId::ScoreSaveCancel},
            std::nullopt,
            ButtonId::ScoreSaveOk,
            ButtonId::ScoreSaveCancel};
}

bool ScoreSaveWindow::IsField(std::string_view field) {
    return field == channel::kNameField || field == channel::kSavePlaceField ||
           field == "stYourScore";
}

void ScoreSaveWindow::Write(std::string_view field, std::string_view value) {
    if (field == channel::kNameField) {
        // An offer that comes after the player began to type is too late.
        if (!nameTyped_) {
            SetName(value);
        }
    } else if (field == channel::kSavePlaceField) {
        place_ = value;
    } else {
        // Takes whatever name is left, so callers check IsField first, as WindowLayer::WriteField
        // does.
        stYourScore = value;
    }
}

} // namespace hexhive
