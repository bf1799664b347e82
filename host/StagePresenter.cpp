#include "host/StagePresenter.h"

#include "screens/WindowRim.h"
#include "screens/art/BoardArt.h"

#include <QBackingStore>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

namespace hexhive {
namespace {

// Changes up to this size (a few balls, the carrier, a button) are put on the
// window directly; a window opening or closing goes through Qt, once, rather
// than keep a buffer of its size for the rest of the run.
constexpr qint64 kDirectMaxPixels = 256 * 256;
// How long the game stays at rest before Qt's window-sized buffer (4 MB in the
// large size) is given back: long enough that a run of moves and clearings,
// some of which go through Qt, does not make and free it again each time.
constexpr int kBufferReleaseMs = 3000;

} // namespace

StagePresenter::StagePresenter(QWidget& widget) : widget_(widget) {
    bufferRelease_.setSingleShot(true);
    bufferRelease_.setInterval(kBufferReleaseMs);
    connect(&bufferRelease_, &QTimer::timeout, this, &StagePresenter::ReleaseWindowBuffer);
}

StagePresenter::~StagePresenter() = default;

void StagePresenter::PrefetchFirstFrame(const QRect& target) {
    painter_.PrefetchFirstFrame(target, widget_.devicePixelRatioF());
}

void StagePresenter::Present(const Scene& scene, StageChange change, bool atRest) {
    atRest_ = atRest;
    const QRect target = widget_.rect();
    const bool loneBall = change.kind == StageChange::Kind::LoneBall && shownAsSeen_;
    const QRegion changed = loneBall ? painter_.ChangedBall(scene, change.ball, target)
                                     : painter_.ChangedRegion(scene, target);
    shownAsSeen_ = changed.isEmpty() || PresentDirectly(changed);
    if (!shownAsSeen_) {
        RefillWindowBuffer();
        widget_.update(changed);
    }
    if (atRest && !behindQt_.isEmpty()) {
        // At rest, bring Qt's copy of the window up to date, once, so that it
        // shows the right picture when it repaints on its own; a buffer given
        // back holds no copy to bring up to date.
        if (!bufferReleased_) {
            widget_.update(behindQt_);
        }
        behindQt_ = QRegion();
    }
    ArmBufferRelease();
}

void StagePresenter::Paint(const QPaintEvent& event, const Scene& scene) {
    // Painted in part into a buffer given back: the rest of it follows at once.
    RefillWindowBuffer();
    QPainter painter(&widget_);
    painter.setClipRegion(event.region());
    if (!transparentOutside_.isEmpty()) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(widget_.rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setClipRegion(event.region().intersected(QRegion(transparentOutside_)));
    }
    painter_.Paint(painter, scene, widget_.rect(), widget_.devicePixelRatioF());
    shownAsSeen_ = true;
}

void StagePresenter::Resized() {
    bufferReleased_ = false;
    widget_.update();
}

void StagePresenter::LineEditsShown(bool nameField, bool any) {
    nameFieldShown_ = nameField;
    anyLineEditShown_ = any;
    if (any) {
        RefillWindowBuffer();
    }
}

Point StagePresenter::ToStage(const QPointF& widgetPoint) const {
    const QPointF stage = StagePainter::StageToTarget(widget_.rect()).inverted().map(widgetPoint);
    return {stage.x(), stage.y()};
}

QPolygonF StagePresenter::PaintedOutline() const {
    const Rect box = WindowRim().Box();
    return StagePainter::StageToTarget(widget_.rect())
        .map(art::FlatHexagonIn(QRectF(box.left, box.top, box.width, box.height)));
}

void StagePresenter::SetTransparentOutside(const QPolygon& outline) {
    transparentOutside_ = outline;
    widget_.update();
}

bool StagePresenter::PresentDirectly(const QRegion& changed) {
    QWindow* window = widget_.window()->windowHandle();
    if (window == nullptr || !window->isExposed() || !widget_.isVisible() || nameFieldShown_ ||
        !transparentOutside_.isEmpty() || changed == QRegion(widget_.rect())) {
        return false;
    }
    X11Presenter* direct = PresenterForWindow(*window);
    const QRect box = changed.boundingRect();
    if (direct == nullptr || qint64{box.width()} * box.height() > kDirectMaxPixels ||
        !direct->Fits(box.size())) {
        return false;
    }
    const art::BoxLook look = painter_.LatestLook(box, widget_.rect());
    if (direct->ShowKept(look, box.topLeft())) {
        painter_.TakeLatestAsShown(widget_.rect());
    } else {
        QImage& canvas = direct->Canvas(box.size());
        {
            QPainter painter(&canvas);
            painter.translate(-box.topLeft());
            painter.setClipRect(box);
            painter_.PaintLatest(painter, widget_.rect(), widget_.devicePixelRatioF());
        }
        direct->Put(box.topLeft(), look);
    }
    behindQt_ += box;
    return true;
}

X11Presenter* StagePresenter::PresenterForWindow(QWindow& window) {
    if (direct_ == nullptr || direct_->Window() != window.winId()) {
        direct_ = X11Presenter::For(widget_);
    }
    // A native window made anew is another QWindow: its exposures are watched too.
    if (watched_ != &window) {
        if (watched_ != nullptr) {
            watched_->removeEventFilter(this);
        }
        window.installEventFilter(this);
        watched_ = &window;
    }
    return direct_.get();
}

bool StagePresenter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose) {
        // Qt is about to show its copy of the window: bring it up to date first.
        RefillWindowBuffer();
        if (!behindQt_.isEmpty()) {
            widget_.update(behindQt_);
            behindQt_ = QRegion();
        }
    }
    return QObject::eventFilter(watched, event);
}

void StagePresenter::ArmBufferRelease() {
    // Only where frames can go past Qt: elsewhere Qt paints every frame.
    if (direct_ == nullptr || !atRest_) {
        bufferRelease_.stop();
    } else if (!bufferReleased_ && !bufferRelease_.isActive()) {
        bufferRelease_.start();
    }
}

void StagePresenter::ReleaseWindowBuffer() {
    QBackingStore* store = widget_.window()->backingStore();
    // A line edit on show paints through Qt (its caret blinks): keep the buffer.
    if (store == nullptr || !atRest_ || anyLineEditShown_) {
        return;
    }
    store->resize(QSize(1, 1));
    bufferReleased_ = true;
    behindQt_ = QRegion();
}

void StagePresenter::RefillWindowBuffer() {
    // Qt flushes from its buffer without repainting where it thinks nothing
    // changed; a buffer given back must be painted whole before that.
    if (bufferReleased_) {
        bufferReleased_ = false;
        widget_.update();
    }
}

} // namespace hexhive
