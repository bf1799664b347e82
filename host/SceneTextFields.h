#pragma once
// The line edits laid over the scene's two text fields: the score save
// window's name field, where the player types, and the score line, which the
// art paints and over which a transparent, read-only edit lets the player
// select the score and copy it. Each follows its field as the scene has it:
// shown, placed, sized and filled with it.

#include <QRect>
#include <QTransform>

class QLineEdit;
class QWidget;

namespace hexhive {

class NameField;
class Scene;

class SceneTextFields {
  public:
    // The edits are made as the player widget's children, hidden.
    explicit SceneTextFields(QWidget& player);

    // Brings both edits in step with the scene, whose stage is drawn into `target`.
    void Sync(const Scene& scene, const QRect& target);
    [[nodiscard]] bool AnyShown() const;
    [[nodiscard]] NameField& Name() const { return *name_; }

  private:
    void SyncScoreLine(const Scene& scene, const QTransform& toWidget);
    void SyncName(const Scene& scene, const QTransform& toWidget);

    NameField* name_;
    QLineEdit* scoreLine_;
};

} // namespace hexhive
