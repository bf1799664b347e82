#pragma once
// How the stage reaches the screen. Changes in a few small boxes go straight
// onto the X window (X11Presenter), the rest through Qt's paint; after a while
// of frames past Qt, Qt's window-sized buffer is given back. Qt's copy of the
// window is kept good enough for the moments Qt shows it on its own: a paint,
// and an exposure of the window. A lone bounce that has gone out as kept
// pictures for a whole cycle can be shown on from them without the scene.

#include "host/BounceRecord.h"
#include "host/StageChange.h"
#include "host/X11Presenter.h"
#include "screens/Geometry.h"
#include "screens/art/StagePainter.h"

#include <QObject>
#include <QPointer>
#include <QPolygon>
#include <QPolygonF>
#include <QRegion>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QPaintEvent;
class QWidget;
class QWindow;

namespace hexhive {

class StagePresenter final : public QObject {
  public:
    explicit StagePresenter(QWidget& widget);
    ~StagePresenter() override;

    // Draws the largest pictures of the first frame ahead, on helper threads.
    void PrefetchFirstFrame(const QRect& target);
    // Shows what `change` may have changed in the scene.
    void Present(const Scene& scene, StageChange change);

    // A lone bounce has gone out for a whole cycle as copies of kept pictures:
    // its frames to come may be shown without the scene.
    [[nodiscard]] bool CanRepeat() const { return bounce_.CycleComplete(); }
    // Shows the `n`-th frame after the last one presented, from 1; false where
    // that cannot be done and the scene must show it.
    [[nodiscard]] bool Repeat(std::int64_t n);
    // The scene shows its frames again, and has caught up with the last one
    // repeated: the painter last looked at it before that, so the bounce's
    // boxes are drawn again with the next frame.
    void RepeatEnded();
    // Qt paints the widget: the scene as it stands.
    void Paint(const QPaintEvent& event, const Scene& scene);
    // The widget took a new size: the next paint draws it whole.
    void Resized();
    // Which line edits lie over the stage: they paint through Qt, so Qt's buffer
    // must hold the whole window, and the name field's caret must not be drawn over.
    void LineEditsShown(bool nameField, bool any);
    [[nodiscard]] Point ToStage(const QPointF& widgetPoint) const;
    // The outer edge of the painted frame, in widget coordinates.
    [[nodiscard]] QPolygonF PaintedOutline() const;
    // Where the window system cannot shape windows, the corners outside this
    // polygon (widget coordinates) are painted transparent instead.
    void SetTransparentOutside(const QPolygon& outline);

  private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Puts the changed part straight onto the window; false where that cannot be
    // done, and Qt repaints it instead. `keptCopy` gets the look of a change that
    // went out as one copy of a kept picture.
    bool PresentDirectly(const QRegion& changed, std::optional<art::BoxLook>& keptCopy);
    // The native window shown on, when frames can go past Qt to it now.
    [[nodiscard]] QWindow* ExposedWindow() const;
    // The presenter for the widget's native window as it is now, which is watched
    // for exposures; null where frames cannot go past Qt.
    X11Presenter* PresenterForWindow(QWindow& window);
    // The copies of a repeat's cycle, in order; false when one is not kept.
    bool PrepareRepeat();
    void ArmBufferRelease();
    void ReleaseWindowBuffer();
    void RefillWindowBuffer();

    QWidget& widget_;
    StagePainter painter_;
    QPolygon transparentOutside_;
    std::unique_ptr<X11Presenter> direct_;
    QPointer<QWindow> watched_;
    // Put on the window past Qt: Qt's copy of these pixels is old until repainted.
    QRegion behindQt_;
    BounceRecord bounce_;
    // A frame of the bounce as it repeats: none where the frame changes nothing.
    struct RepeatFrame {
        X11Presenter::Copy copy;
        QRect box;
    };
    std::vector<std::optional<RepeatFrame>> repeatFrames_;
    // Shown past the painter's knowledge: drawn again with the next frame.
    QRegion stale_;
    QTimer bufferRelease_;
    // Qt's buffer holds no picture: whatever Qt paints next must be the whole window.
    bool bufferReleased_ = false;
    // Whether the window shows the scene as the painter last looked at it, so
    // that the next frame need only be compared with that.
    bool shownAsSeen_ = false;
    bool nameFieldShown_ = false;
    bool anyLineEditShown_ = false;
};

} // namespace hexhive
