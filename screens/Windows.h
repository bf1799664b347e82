#pragma once
// The five windows of the board's window layer and the state each one holds while
// it is open. The layer is one variant, so two windows can never be open at once.

#include <array>
#include <string>
#include <string_view>
#include <variant>

namespace hexhive {

struct OptionsWindow {
    int oldLevel = 0; // the level in force when the window opened
    std::string stLevel;
    std::string stSound;
    std::string stClear;
};

struct ExitWindow {};

struct HelpWindow {
    static constexpr int kFaceFrames = 65;
    int faceFrame = 1; // the animated face's frame, 1 to 65, looping

    void AdvanceFace() { faceFrame = faceFrame >= kFaceFrames ? 1 : faceFrame + 1; }
};

struct ScoreSaveWindow {
    std::string stYourScore;

    [[nodiscard]] const std::string& Name() const { return stName_; }
    // A tab or a line break would split the score file's line and lose the result on
    // the next load, so the field does not take them (a paste drops them).
    void SetName(std::string_view text);

  private:
    std::string stName_;
};

struct ScoreTableRow {
    std::string stDate;
    std::string stName;
    std::string stScore;
};

struct ScoreTableWindow {
    static constexpr int kRows = 10;
    std::array<ScoreTableRow, kRows> rows;
};

using OpenWindow = std::variant<std::monostate, OptionsWindow, ExitWindow, HelpWindow,
                                ScoreSaveWindow, ScoreTableWindow>;

// The board's child at the window depth: empty, or one of the five windows.
class WindowLayer {
  public:
    [[nodiscard]] bool AnyOpen() const { return !std::holds_alternative<std::monostate>(open_); }
    template <class W> [[nodiscard]] bool IsOpen() const {
        return std::holds_alternative<W>(open_);
    }
    template <class W> [[nodiscard]] W* Get() { return std::get_if<W>(&open_); }
    template <class W> [[nodiscard]] const W* Get() const { return std::get_if<W>(&open_); }
    [[nodiscard]] const OpenWindow& Current() const { return open_; }

    // Attaching a window replaces whatever window was open; the old one is gone.
    template <class W> W& Attach(W window = {}) {
        return open_.template emplace<W>(std::move(window));
    }
    void Remove() { open_.emplace<std::monostate>(); }

  private:
    OpenWindow open_;
};

} // namespace hexhive
