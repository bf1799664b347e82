#pragma once
// The player widget: owns the scene, runs its 25 frames-a-second clock, paints
// the 690 x 600 stage scaled into itself with the aspect kept, turns mouse
// events into stage coordinates and raises the scene's commands as a signal.

#include "host/CycleShow.h"
#include "host/X11Presenter.h"
#include "screens/FrameScheduler.h"
#include "screens/Scene.h"
#include "screens/art/StagePainter.h"
#include "screens/sound/SoundModule.h"

#include <QElapsedTimer>
#include <QPolygon>
#include <QPolygonF>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace hexhive {

class NameField;
class SceneTextFields;
class PlayerMenu;
class StageAnnouncer;

class MoviePlayer final : public QWidget {
    Q_OBJECT
  public:
    explicit MoviePlayer(QWidget* parent);
    ~MoviePlayer() override;

    // Starts the movie: the scene's first commands ("showmenu", the help window's
    // "paint") go out now, so the host connects to FSCommand first. The frames
    // after the first start once it is painted.
    void Play();
    // The host's write of a scene text field; both texts 8-bit.
    void SetVariable(const std::string& path, const std::string& value);
    // Invalidate and paint before returning.
    void Repaint();
    // Where the window system cannot shape windows, the corners outside this
    // polygon (widget coordinates) are painted transparent instead.
    void SetTransparentOutside(const QPolygon& outline);
    // The window moved or changed under a pointer that may not have moved: hover
    // whatever now lies under it, or nothing when it is no longer over the window.
    void FollowPointer();
    // The press under way moved the window: its release is no click.
    void CancelPress();
    // The outer edge of the painted frame, in widget coordinates.
    [[nodiscard]] QPolygonF PaintedOutline() const;

    [[nodiscard]] const Scene& scene() const { return scene_; }
    [[nodiscard]] Scene& scene() { return scene_; }
    [[nodiscard]] PlayerMenu* Menu() const { return menu_; }
    // Whether a helper thread shows a bounce on while the frame clock sleeps.
    [[nodiscard]] bool BounceShownByHelper() const { return bounceShow_.Running(); }

    // Input that does not come as a mouse event (keys, menu, assistive technology):
    // runs it on the scene between frames, then repaints what changed.
    void RunInput(const std::function<void(Scene&)>& input);

  signals:
    // A command of the game layer: name and argument.
    void FSCommand(const QString& command, const QString& args);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Tab and Shift+Tab move the scene's focus mark, not the widgets' focus.
    bool focusNextPrevChild(bool next) override;

  private:
    SceneServices MakeServices();
    void FrameStep();
    // After a frame that changed only a lone bouncing ball (`loneBall`), or
    // anything else (nullopt): once the bounce's pictures on screen repeat, they
    // are shown on by a helper thread, and the frame clock sleeps.
    void NoteBounceFrame(std::optional<int> loneBall);
    // The frames to come, the next first: the helper shows them on, each at the
    // time this clock would, and the clock sleeps.
    void HandBounceToHelper(std::vector<std::optional<X11Presenter::Copy>> cycle);
    // Before any input reaches the scene: stop the helper showing a bounce, and
    // run what a sleeping clock skipped.
    void WakeFrameClock();
    // The same, only where a helper shows a bounce: an at-rest clock sleeps on.
    void WakeIfBounceShown();
    [[nodiscard]] Point ToStage(const QPointF& widgetPoint) const;
    // After anything that may have changed the scene: repaint what changed and
    // keep the name field's line edit in step. `loneBall` when the frames just
    // run could change nothing but that ball's look.
    void SceneChanged(std::optional<int> loneBall = std::nullopt);
    // Puts the changed part straight onto the window; false where that cannot be
    // done, and Qt repaints it instead.
    bool PresentDirectly(const QRegion& changed);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // At rest on a window that takes frames directly, Qt's window-sized buffer is
    // given back; the next paint through Qt then draws the whole window anew.
    void ArmBufferRelease();
    void ReleaseWindowBuffer();
    void RefillWindowBuffer();
    // Keeps the line edits over the scene's text fields in step with it. They
    // are made when the scene first shows one of its text fields rather than at
    // start: a line edit loads the font database at once, which the first
    // frame's text otherwise loads on a helper thread while this one shows the
    // window.
    void SyncTextFields();
    void MakeTextFields();
    [[nodiscard]] bool NameFieldShown() const;
    [[nodiscard]] bool AnyFieldShown() const;
    void NameFieldEdited(const QString& text);
    // Enter or Escape in the name field: the score save window's Ok or Cancel.
    void NameFieldButton(ButtonId id);
    // The name field has the keys while the focus mark is on it, the player otherwise.
    void SyncKeyboardFocus();

    QElapsedTimer clock_;
    std::mt19937 random_;
    // Loaded at the first clearing: the audio stack costs memory and start-up time.
    std::unique_ptr<ModuleClearSound> clearSound_;
    bool clearSoundTried_ = false;
    Scene scene_;
    FrameScheduler scheduler_;
    StagePainter painter_;
    QTimer frameClock_;
    // Played, and the first frame not painted yet: the frame clock waits for it.
    bool firstFrameDue_ = false;
    std::unique_ptr<SceneTextFields> fields_;
    QPolygon transparentOutside_;
    std::unique_ptr<X11Presenter> presenter_;
    // Put on the window past Qt: Qt's copy of these pixels is old until repainted.
    QRegion behindQt_;
    bool watchingWindow_ = false;
    QTimer bufferRelease_;
    // Qt's buffer holds no picture: whatever Qt paints next must be the whole window.
    bool bufferReleased_ = false;
    // Whether the window shows the scene as the painter last looked at it, so
    // that the next frame need only be compared with that.
    bool shownAsSeen_ = false;
    // How the last frame reached the screen, when it took one copy of a kept
    // picture (or none, when nothing changed); empty when it took anything else.
    std::optional<std::optional<X11Presenter::Copy>> lastFrame_;
    FrameRecord<std::optional<X11Presenter::Copy>> bounceRecord_{kJumpCycleFrames};
    std::optional<int> bounceCell_;
    // After presenter_, so that it stops before the pictures it copies go.
    CycleShow bounceShow_;
    // What the helper's pictures cover, and what it left on screen unknown to
    // the painter, to be painted again with the next frame.
    QRegion bounceBox_;
    QRegion unsureShown_;
    PlayerMenu* menu_ = nullptr;
    std::unique_ptr<StageAnnouncer> announcer_;
};

} // namespace hexhive
