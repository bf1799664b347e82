#pragma once
// The score save window, opened when a game ends: it shows the final score and
// takes the player's name; Ok sends that result to the host, and both of its
// buttons start a new game.

#include "screens/Buttons.h"
#include "screens/windows/WindowKeys.h"
#include "screens/windows/WindowServices.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hexhive {

struct ScoreSaveWindow {
    // The score line and the name field, in window units.
    static constexpr Point kScoreLineTopLeft{-141.95, -84.15};
    static constexpr Point kScoreLineBottomRight{142, -51.4};
    static constexpr Point kNameFieldTopLeft{-158.95, 6.25};
    static constexpr Point kNameFieldBottomRight{165, 39};
    // The line that tells how the save goes, between the name field and the buttons.
    static constexpr Point kStatusTopLeft{-158.95, 44};
    static constexpr Point kStatusBottomRight{165, 104};

    // Ok sends the result and the window waits for the host's answer: it goes
    // once the result is stored, and stays with the name and the reason when not.
    // Cancel while it waits asks the host to stop the save: the window goes once
    // the save is stopped, and stays to say so when the result was stored first.
    enum class SaveState { Editing, Saving, Saved, Failed, Stopped, StoredDespiteCancel };

    std::string stYourScore;

    // The window as it opens at the end of a game with this score.
    [[nodiscard]] static ScoreSaveWindow ForScore(std::int64_t score);

    [[nodiscard]] const std::string& Name() const { return stName_; }
    // The host's write of the field: the best stored name of the level.
    void SetName(std::string_view text);
    // The player's typing.
    void TypeName(std::string_view text);
    // Whether the player has typed since the window opened; until then the field
    // holds the name the host offered.
    [[nodiscard]] bool NameTyped() const { return nameTyped_; }
    // Typed characters the score table cannot hold were left out of the name.
    void NoteLeftOut();
    // The game closes once the result is stored.
    void NoteClosing();

    [[nodiscard]] SaveState State() const { return state_; }
    // The score of the game that ended, in decimal.
    [[nodiscard]] const std::string& Score() const { return score_; }
    // Where the stored result stands in its level's list ("3"), when the host said.
    [[nodiscard]] const std::string& Place() const { return place_; }
    // What the window tells of the save; empty while nothing was sent.
    [[nodiscard]] const std::string& Status() const { return status_; }
    [[nodiscard]] bool StatusIsProblem() const { return state_ == SaveState::Failed; }
    // The host's answer to the "score" this window sent: empty when stored,
    // otherwise why not. Returns true when the scene should act on it now, false
    // when the window was not waiting or is still inside its own Ok.
    bool SaveAnswered(std::string_view whyNotSaved);

    void Open(WindowServices& scene);
    [[nodiscard]] std::vector<Button> Buttons() const;
    AfterRelease Release(ButtonId id, WindowServices& scene);
    [[nodiscard]] static WindowKeys Keys();
    // The fields the host may write while the window is open.
    [[nodiscard]] static bool IsField(std::string_view field);
    void Write(std::string_view field, std::string_view value);

  private:
    std::string stName_;
    bool nameTyped_ = false;
    SaveState state_ = SaveState::Editing;
    std::string status_;
    // Inside Ok's send, where a host that answers at once answers.
    bool sending_ = false;
    // Cancel was pressed while the save waited.
    bool stopping_ = false;
    // The score of the game that ended, which Ok saves whatever game runs meanwhile.
    std::string score_ = "0";
    std::string place_;
};

inline constexpr std::string_view kStoppingNote = "Stopping the save...";
inline constexpr std::string_view kClosingNote =
    "Saving your result;\nthe game closes once it is stored.";
inline constexpr std::string_view kStoredDespiteCancelNote =
    "Your result was stored before Cancel\nreached it.";

// What the window says when typed characters were left out of the name.
inline constexpr std::string_view kLeftOutNote =
    "Letters the score table cannot hold are left out.";

// What the name field keeps of a text: all but tabs and line breaks, which would
// split the score file's line and lose the result on the next load.
[[nodiscard]] std::string KeptName(std::string_view text);

// "2001-Dec-5": full year, month abbreviation, day without a leading zero.
[[nodiscard]] std::string DateText(const CalendarDate& date);
// The argument of "score": date, tab, tagged name, tab, score.
[[nodiscard]] std::string ScoreArgument(const CalendarDate& date, int opLevel,
                                        std::string_view name, std::string_view score);

} // namespace hexhive
