#pragma once
// The player's context menu: the seven top-bar commands with their shortcuts, the
// colour marks and the key list. Its actions live on the player widget too, so the
// shortcuts work while the menu is closed.

#include "host/KeyBindings.h"
#include "host/PlayerSettings.h"
#include "screens/Buttons.h"

#include <QObject>

#include <array>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QPoint;

namespace hexhive {

class StagePort;

class PlayerMenu final : public QObject {
    Q_OBJECT
  public:
    explicit PlayerMenu(StagePort& port);
    ~PlayerMenu() override;

    void Popup(const QPoint& globalPosition);
    [[nodiscard]] QMenu* Menu() const { return menu_; }
    // Triggering it toggles the marks.
    [[nodiscard]] QAction* MarksAction() const { return marks_; }
    // In a window of its own, closed by Escape.
    void ShowKeys();
    // The colour marks as the player left them at the last run.
    void RestoreColourMarks();
    // The colour marks were switched: ticked here and kept for the next run;
    // why not, when they cannot be kept.
    std::optional<std::string> KeepColourMarks(bool on);
    // The options as the player left them at the last run: level, sound and
    // auto clear as the scene counts them.
    struct Options {
        int level = 0;
        int sound = 0;
        int autoClear = 0;
        bool operator==(const Options&) const = default;
    };
    [[nodiscard]] const Options& StartOptions() const { return kept_; }
    // An option was changed ("level sound autoClear"): kept for the next run. The
    // scene's option fields that could not be kept, empty when all were.
    std::vector<std::string> KeepOptions(const std::string& options);
    // The keys in force, the player's own where they chose some.
    [[nodiscard]] const KeyBindings& Bindings() const { return bindings_; }

  private:
    // Colour marks on or off, now and at the next start.
    void SetColourMarks(bool on);
    // New keys take effect at once.
    void PutInForce(const KeyBindings& bindings);
    // Keys the player chose: in force, and kept for the next start; why not, when
    // they cannot be kept.
    std::optional<QString> ChangeKeys(const KeyBindings& bindings);

    StagePort& port_;
    PlayerSettings settings_;
    bool startMarks_ = false;
    Options kept_;
    KeyBindings bindings_;
    QMenu* menu_ = nullptr;
    QAction* marks_ = nullptr;
    std::array<QAction*, 7> shortcuts_{};
};

// The list of keys as the "Keys" item shows it, one command a line.
[[nodiscard]] QString KeyListText(const KeyBindings& bindings);

} // namespace hexhive
