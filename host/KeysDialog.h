#pragma once
// The key table: every command with the keys in force, the keys of a window and
// of the menu, and the way to change a command's key or go back to the defaults.
// A refused key says why, in the window's status line, which a screen reader
// speaks as it changes.

#include "host/KeyBindings.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace hexhive {

class SpokenLine;

class KeysDialog final : public QDialog {
    Q_OBJECT
  public:
    // `changed` is told of every new set of keys, to put them in force and keep
    // them; it answers why they could not be kept, if so.
    using Changed = std::function<std::optional<QString>(const KeyBindings&)>;
    KeysDialog(KeyBindings bindings, Changed changed, QWidget* parent);

    [[nodiscard]] const KeyBindings& Bindings() const { return bindings_; }
    // The next key pressed becomes the selected command's, when it may.
    void BeginChange();
    void RestoreDefaults();
    // The status line as it stands.
    [[nodiscard]] SpokenLine* Status() const { return status_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Fill();
    [[nodiscard]] KeyCommand SelectedCommand() const;
    void Take(QKeyCombination key);
    void Apply(const KeyBindings& bindings, const QString& status);
    // The status line says `text`.
    void Tell(const QString& text);

    KeyBindings bindings_;
    Changed changed_;
    QTableWidget* table_ = nullptr;
    SpokenLine* status_ = nullptr;
    QPushButton* change_ = nullptr;
    bool waitingForKey_ = false;
};

} // namespace hexhive
