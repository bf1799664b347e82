#pragma once
// The player widget: owns the scene, runs its 25 frames-a-second clock, paints
// the 690 x 600 stage scaled into itself with the aspect kept, turns mouse
// events into stage coordinates and raises the scene's commands as a signal.

#include "screens/FrameScheduler.h"
#include "screens/Scene.h"
#include "screens/art/StagePainter.h"
#include "screens/sound/ClearSound.h"

#include <QElapsedTimer>
#include <QPolygon>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <random>
#include <string>

class QLineEdit;

namespace hexhive {

class MoviePlayer final : public QWidget {
    Q_OBJECT
  public:
    explicit MoviePlayer(QWidget* parent);
    ~MoviePlayer() override;

    // Starts the movie: the scene's first commands ("showmenu", the help window's
    // "paint") go out now, so the host connects to FSCommand first.
    void Play();
    // The host's write of a scene text field; both texts 8-bit.
    void SetVariable(const std::string& path, const std::string& value);
    // Invalidate and paint before returning.
    void Repaint();
    // Where the window system cannot shape windows, the corners outside this
    // polygon (widget coordinates) are painted transparent instead.
    void SetTransparentOutside(const QPolygon& outline);

    [[nodiscard]] const Scene& scene() const { return scene_; }
    [[nodiscard]] Scene& scene() { return scene_; }

  signals:
    // A command of the game layer: name and argument.
    void FSCommand(const QString& command, const QString& args);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    SceneServices MakeServices();
    void FrameStep();
    // Before any input reaches the scene: run what a sleeping clock skipped.
    void WakeFrameClock();
    [[nodiscard]] Point ToStage(const QPointF& widgetPoint) const;
    // After anything that may have changed the scene: repaint what changed and
    // keep the name field's line edit in step.
    void SceneChanged();
    void SyncNameField();
    void SyncScoreLine();
    void NameFieldEdited(const QString& text);

    QElapsedTimer clock_;
    std::mt19937 random_;
    // Made at the first clearing: the audio stack costs memory and start-up time.
    std::unique_ptr<ClearSound> clearSound_;
    Scene scene_;
    FrameScheduler scheduler_;
    StagePainter painter_;
    QTimer frameClock_;
    QLineEdit* nameField_ = nullptr;
    QLineEdit* scoreLine_ = nullptr;
    QPolygon transparentOutside_;
};

} // namespace hexhive
