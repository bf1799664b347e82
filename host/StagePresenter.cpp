#include "host/StagePresenter.h"

#include "host/ChangedBoxes.h"
#include "screens/WindowRim.h"
#include "screens/art/BoardArt.h"

#include <QBackingStore>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <optional>
#include <utility>

namespace hexhive {
namespace {

// Changes in boxes up to this size (balls, the carrier, a button, the score)
// are put on the window directly, each box as one picture; a window opening
// or closing goes through Qt, once, rather than keep a buffer of its size for
// the rest of the run. A request costs about as much as sending 64 x 64 pixels.
constexpr BoxLimits kDirectBoxes{256 * 256, 64 * 64, 12};
// How long frames go past Qt before Qt's window-sized buffer (4 MB in the
// large size) is given back: long enough that a window opening and closing
// does not make and free it again each time.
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

void StagePresenter::Present(const Scene& scene, StageChange change) {
    repeatFrames_.clear(); // a frame drawn may let kept pictures go
    const QRect target = widget_.rect();
    // Where the frames changed one thing alone, only that is looked at again.
    const bool loneBall = change.kind == StageChange::Kind::LoneBall && shownAsSeen_;
    const bool loneFace = change.kind == StageChange::Kind::LoneFace && shownAsSeen_;
    const bool loneCarrier = change.kind == StageChange::Kind::LoneCarrier && shownAsSeen_;
    QRegion changed = loneBall      ? painter_.ChangedBall(scene, change.ball, target)
                      : loneFace    ? painter_.ChangedFace(scene, target)
                      : loneCarrier ? painter_.ChangedCarrier(scene, target)
                                    : painter_.ChangedRegion(scene, target);
    if (!stale_.isEmpty()) {
        changed += stale_ & QRegion(target);
        stale_ = QRegion();
    }
    std::optional<art::BoxLook> keptCopy;
    shownAsSeen_ = changed.isEmpty() || PresentDirectly(changed, keptCopy);
    if (loneBall && (changed.isEmpty() || keptCopy)) {
        bounce_.Note(change.ball, std::move(keptCopy));
    } else {
        bounce_.Forget();
    }
    if (!shownAsSeen_) {
        RefillWindowBuffer();
        widget_.update(changed);
    }
    // What went past Qt is not repainted through it at rest: Qt shows its own
    // copy only on an exposure, which repaints that first (eventFilter), and
    // the buffer is given back once frames have gone past Qt for a while.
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

bool StagePresenter::Repeat(std::int64_t n) {
    const QWindow* window = ExposedWindow();
    if (window == nullptr || direct_ == nullptr || direct_->Window() != window->winId() ||
        (repeatFrames_.empty() && !PrepareRepeat())) {
        return false;
    }
    const std::optional<RepeatFrame>& frame =
        repeatFrames_[static_cast<std::size_t>(n - 1) % repeatFrames_.size()];
    if (!frame) {
        return true; // the frame changes nothing
    }
    direct_->Show(frame->copy);
    direct_->Flush();
    if (!bufferReleased_) {
        behindQt_ += frame->box;
    }
    ArmBufferRelease();
    return true;
}

bool StagePresenter::PrepareRepeat() {
    // Worked out once for the whole repeat: nothing is drawn meanwhile, so the
    // kept pictures and the window's place stay as they are.
    for (const std::optional<art::BoxLook>& look : bounce_.Cycle()) {
        std::optional<RepeatFrame> frame;
        if (look) {
            const std::optional<X11Presenter::Copy> copy =
                direct_->KeptCopy(*look, look->box.topLeft());
            if (!copy) {
                repeatFrames_.clear();
                return false;
            }
            frame = RepeatFrame{*copy, look->box};
        }
        repeatFrames_.push_back(frame);
    }
    return true;
}

void StagePresenter::RepeatEnded() {
    stale_ = bounce_.Area();
    bounce_.Forget();
    repeatFrames_.clear();
}

QWindow* StagePresenter::ExposedWindow() const {
    QWindow* window = widget_.window()->windowHandle();
    if (window == nullptr || !window->isExposed() || !widget_.isVisible() || nameFieldShown_ ||
        !transparentOutside_.isEmpty()) {
        return nullptr;
    }
    return window;
}

bool StagePresenter::PresentDirectly(const QRegion& changed,
                                     std::optional<art::BoxLook>& keptCopy) {
    QWindow* window = ExposedWindow();
    if (window == nullptr || changed == QRegion(widget_.rect())) {
        return false;
    }
    X11Presenter* direct = PresenterForWindow(*window);
    const std::optional<std::vector<QRect>> boxes = ChangedBoxes(changed, kDirectBoxes);
    if (direct == nullptr || !boxes) {
        return false;
    }
    std::vector<art::BoxLook> looks;
    for (const QRect& box : *boxes) {
        if (!direct->Fits(box.size())) {
            return false;
        }
        looks.push_back(painter_.LatestLook(box, widget_.rect()));
    }
    painter_.TakeLatestAsShown(widget_.rect());
    const qreal ratio = widget_.devicePixelRatioF(); // asked of the window each time
    bool allKept = true;
    for (std::size_t i = 0; i < boxes->size(); ++i) {
        const QRect& box = (*boxes)[i];
        if (!direct->ShowKept(looks[i], box.topLeft())) {
            allKept = false;
            QPainter& painter = direct->Canvas(box.size());
            painter.translate(-box.topLeft());
            painter.setClipRect(box);
            painter_.PaintShown(painter, widget_.rect(), ratio);
            direct->Put(box.topLeft(), looks[i]);
        }
        if (!bufferReleased_) {
            behindQt_ += box;
        }
    }
    direct->Flush();
    if (allKept && looks.size() == 1) {
        keptCopy = std::move(looks.front());
    }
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
    // Only where frames go past Qt: elsewhere Qt paints every frame. A frame
    // Qt repaints stops the count (Present).
    if (direct_ == nullptr || !shownAsSeen_) {
        bufferRelease_.stop();
    } else if (!bufferReleased_ && !bufferRelease_.isActive()) {
        bufferRelease_.start();
    }
}

void StagePresenter::ReleaseWindowBuffer() {
    QBackingStore* store = widget_.window()->backingStore();
    // A line edit on show paints through Qt (its caret blinks): keep the buffer.
    if (store == nullptr || anyLineEditShown_ || direct_ == nullptr || bufferReleased_) {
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
