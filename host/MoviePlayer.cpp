#include "host/MoviePlayer.h"

#include "host/KeyMap.h"
#include "host/NameField.h"
#include "host/PlayerMenu.h"
#include "host/SceneTextFields.h"
#include "host/SoundLoader.h"
#include "host/StageAccessible.h"
#include "screens/WindowRim.h"
#include "screens/art/BoardArt.h"
#include "screens/text/EightBitText.h"

#include <QAction>
#include <QBackingStore>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDate>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWindow>

#include <chrono>
#include <utility>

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

MoviePlayer::MoviePlayer(QWidget* parent)
    : QWidget(parent), random_(std::random_device{}()), scene_(MakeServices()),
      scheduler_(scene_, 0) {
    InstallStageAccessibility();
    setObjectName("SWF");
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);

    menu_ = new PlayerMenu(*this);
    announcer_ = std::make_unique<StageAnnouncer>(*this);

    clock_.start();
    frameClock_.setTimerType(Qt::PreciseTimer);
    frameClock_.setInterval(static_cast<int>(kFrameMs));
    connect(&frameClock_, &QTimer::timeout, this, &MoviePlayer::FrameStep);
    bufferRelease_.setSingleShot(true);
    bufferRelease_.setInterval(kBufferReleaseMs);
    connect(&bufferRelease_, &QTimer::timeout, this, &MoviePlayer::ReleaseWindowBuffer);
}

void MoviePlayer::Play() {
    // Root script, then the board; its first commands reach whoever listens now.
    scene_.Start();
    // The largest pictures of the first frame are drawn meanwhile on helper
    // threads. The player fills its window, whose size is already set.
    painter_.PrefetchFirstFrame(parentWidget() != nullptr ? QRect(QPoint(), parentWidget()->size())
                                                          : rect(),
                                devicePixelRatioF());
    // Frames follow once the first is on screen (see paintEvent), so that it
    // shows for a whole frame however long the window took to appear.
    firstFrameDue_ = true;
    SceneChanged();
}

MoviePlayer::~MoviePlayer() {
    // Its frames are copies of pictures the presenter keeps.
    bounceShow_.Stop();
    // Let the sound go while the whole widget still stands: it may wait for its
    // loader and handle events meanwhile.
    clearSound_.reset();
}

SceneServices MoviePlayer::MakeServices() {
    SceneServices services;
    services.command = [this](std::string_view name, std::string_view argument) {
        emit FSCommand(FromEightBit(name), FromEightBit(argument));
    };
    services.openAddress = [](std::string_view address) {
        QDesktopServices::openUrl(QUrl(FromEightBit(address)));
    };
    services.nowMs = [this] { return scheduler_.Now(clock_.elapsed()); };
    services.randomBelow = [this](int bound) {
        return std::uniform_int_distribution<int>(0, bound - 1)(random_);
    };
    services.today = [] {
        const QDate date = QDate::currentDate();
        return CalendarDate{date.year(), date.month(), date.day()};
    };
    services.playClearSound = [this] {
        if (!clearSoundTried_) {
            clearSoundTried_ = true;
            clearSound_ = LoadClearSound(QCoreApplication::applicationDirPath());
        }
        if (clearSound_) {
            clearSound_->Play();
        }
    };
    return services;
}

void MoviePlayer::SetVariable(const std::string& path, const std::string& value) {
    WakeFrameClock();
    scene_.SetVariable(path, value);
    SceneChanged();
    // An answer may close the score save window, whose field may hold the keys.
    SyncKeyboardFocus();
}

void MoviePlayer::Repaint() {
    SyncTextFields();
    const QWindow* window = this->window()->windowHandle();
    if (window == nullptr || !window->isExposed()) {
        // Not on screen yet: its first exposure paints it, and the first frame
        // then reaches the screen once, whole.
        update();
        return;
    }
    repaint();
}

void MoviePlayer::SetTransparentOutside(const QPolygon& outline) {
    transparentOutside_ = outline;
    update();
}

void MoviePlayer::FollowPointer() {
    const QPoint local = mapFromGlobal(QCursor::pos());
    const QWidget* top = window();
    const QRegion outline = top->mask();
    const bool over = isVisible() && rect().contains(local) &&
                      (outline.isEmpty() || outline.contains(mapTo(top, local)));
    if (over) {
        WakeFrameClock();
        scene_.MouseMove(ToStage(local));
    } else {
        WakeFrameClock();
        scene_.MouseLeave();
    }
    SceneChanged();
}

QPolygonF MoviePlayer::PaintedOutline() const {
    const Rect box = WindowRim().Box();
    return StagePainter::StageToTarget(rect()).map(
        art::FlatHexagonIn(QRectF(box.left, box.top, box.width, box.height)));
}

void MoviePlayer::CancelPress() {
    WakeFrameClock();
    scene_.CancelPress();
    SceneChanged();
}

void MoviePlayer::FrameStep() {
    // While one ball bounces and nothing else moves, the frames change that ball
    // alone, and the rest of the stage is not walked again.
    const std::optional<int> loneBall = shownAsSeen_ ? scene_.LoneBounce() : std::nullopt;
    const int frames = scheduler_.RunDueFrames(clock_.elapsed());
    if (scheduler_.Asleep()) {
        // Nothing moves until the player acts: no wake-ups at all meanwhile.
        frameClock_.stop();
    }
    SceneChanged(loneBall);
    NoteBounceFrame(frames == 1 && scene_.LoneBounce() == loneBall ? loneBall : std::nullopt);
}

void MoviePlayer::NoteBounceFrame(std::optional<int> loneBall) {
    // Only frames of one ball's bounce count, each put on screen as one copy of a
    // kept picture or not at all.
    const bool counts = loneBall && lastFrame_ && !scheduler_.Asleep();
    if (!counts || loneBall != bounceCell_) {
        bounceRecord_.Clear();
        bounceCell_ = counts ? loneBall : std::nullopt;
        if (!counts) {
            return;
        }
    }
    bounceRecord_.Add(*lastFrame_);
    if (std::vector<std::optional<X11Presenter::Copy>> cycle = bounceRecord_.Cycle();
        !cycle.empty()) {
        HandBounceToHelper(std::move(cycle));
    }
}

void MoviePlayer::HandBounceToHelper(std::vector<std::optional<X11Presenter::Copy>> cycle) {
    bounceBox_ = QRegion();
    const QPoint windowOrigin = mapTo(window(), QPoint());
    for (const auto& copy : cycle) {
        if (copy) {
            bounceBox_ += copy->inWindow.translated(-windowOrigin);
        }
    }
    const auto untilNext = std::chrono::milliseconds(scheduler_.NextFrameMs() - clock_.elapsed());
    const X11Presenter* presenter = presenter_.get();
    const std::size_t length = cycle.size();
    bounceShow_.Start(length, CycleShow::Clock::now() + untilNext,
                      std::chrono::milliseconds(kFrameMs),
                      [presenter, cycle = std::move(cycle)](std::size_t frame) {
                          if (cycle[frame]) {
                              presenter->Show(*cycle[frame]);
                          }
                      });
    frameClock_.stop();
    scheduler_.Sleep();
    ArmBufferRelease();
}

void MoviePlayer::WakeFrameClock() {
    if (bounceShow_.Running()) {
        bounceShow_.Stop();
        // Which of the bounce's pictures is on screen now was the helper's affair.
        unsureShown_ += bounceBox_;
    }
    bounceRecord_.Clear();
    bounceCell_.reset();
    if (scheduler_.Asleep()) {
        scheduler_.Wake(clock_.elapsed());
        frameClock_.start();
    }
}

void MoviePlayer::WakeIfBounceShown() {
    if (bounceShow_.Running()) {
        WakeFrameClock();
    }
}

void MoviePlayer::SceneChanged(std::optional<int> loneBall) {
    // Whatever changed the scene came past WakeFrameClock; the pictures the
    // helper copies may be about to go.
    WakeIfBounceShown();
    SyncTextFields();
    announcer_->Update();
    QRegion changed = loneBall && unsureShown_.isEmpty()
                          ? painter_.ChangedBall(scene_, *loneBall, rect())
                          : painter_.ChangedRegion(scene_, rect());
    changed += std::exchange(unsureShown_, QRegion()) & rect();
    lastFrame_.reset();
    if (changed.isEmpty()) {
        lastFrame_.emplace();
    }
    shownAsSeen_ = changed.isEmpty() || PresentDirectly(changed);
    if (!shownAsSeen_) {
        RefillWindowBuffer();
        update(changed);
    }
    if (scheduler_.Asleep() && !behindQt_.isEmpty()) {
        // At rest, bring Qt's copy of the window up to date, once, so that it
        // shows the right picture when it repaints on its own; a buffer given
        // back holds no copy to bring up to date.
        if (!bufferReleased_) {
            update(behindQt_);
        }
        behindQt_ = QRegion();
    }
    ArmBufferRelease();
}

void MoviePlayer::ArmBufferRelease() {
    // Only where frames can go past Qt: elsewhere Qt paints every frame.
    if (presenter_ == nullptr || !scheduler_.Asleep()) {
        bufferRelease_.stop();
    } else if (!bufferReleased_ && !bufferRelease_.isActive()) {
        bufferRelease_.start();
    }
}

void MoviePlayer::ReleaseWindowBuffer() {
    QBackingStore* store = window()->backingStore();
    // A line edit on show paints through Qt (its caret blinks): keep the buffer.
    if (store == nullptr || !scheduler_.Asleep() || AnyFieldShown()) {
        return;
    }
    store->resize(QSize(1, 1));
    bufferReleased_ = true;
    behindQt_ = QRegion();
}

void MoviePlayer::RefillWindowBuffer() {
    // Qt flushes from its buffer without repainting where it thinks nothing
    // changed; a buffer given back must be painted whole before that.
    if (bufferReleased_) {
        bufferReleased_ = false;
        update();
    }
}

bool MoviePlayer::PresentDirectly(const QRegion& changed) {
    QWindow* window = this->window()->windowHandle();
    if (window == nullptr || !window->isExposed() || !isVisible() || NameFieldShown() ||
        !transparentOutside_.isEmpty() || changed == QRegion(rect())) {
        return false;
    }
    if (presenter_ == nullptr || presenter_->Window() != window->winId()) {
        presenter_ = X11Presenter::For(*this);
        if (presenter_ == nullptr) {
            return false;
        }
    }
    if (!watchingWindow_) {
        window->installEventFilter(this);
        watchingWindow_ = true;
    }
    const QRect box = changed.boundingRect();
    if (qint64{box.width()} * box.height() > kDirectMaxPixels || !presenter_->Fits(box.size())) {
        return false;
    }
    const art::BoxLook look = painter_.LatestLook(box, rect());
    if (const std::optional<X11Presenter::Copy> copy = presenter_->KeptCopy(look, box.topLeft())) {
        presenter_->Show(*copy);
        painter_.TakeLatestAsShown(rect());
        lastFrame_.emplace(copy);
    } else {
        QImage& canvas = presenter_->Canvas(box.size());
        {
            QPainter painter(&canvas);
            painter.translate(-box.topLeft());
            painter.setClipRect(box);
            painter_.PaintLatest(painter, rect(), devicePixelRatioF());
        }
        presenter_->Put(box.topLeft(), look);
    }
    behindQt_ += box;
    return true;
}

bool MoviePlayer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose) {
        // Qt is about to show its copy of the window: bring it up to date first.
        WakeIfBounceShown();
        RefillWindowBuffer();
        if (!behindQt_.isEmpty()) {
            update(behindQt_);
            behindQt_ = QRegion();
        }
    }
    return QWidget::eventFilter(watched, event);
}

Point MoviePlayer::ToStage(const QPointF& widgetPoint) const {
    const QPointF stage = StagePainter::StageToTarget(rect()).inverted().map(widgetPoint);
    return {stage.x(), stage.y()};
}

void MoviePlayer::paintEvent(QPaintEvent* event) {
    // Qt paints the scene as it stands: bring it up to the bounce on screen.
    WakeIfBounceShown();
    // Painted in part into a buffer given back: the rest of it follows at once.
    RefillWindowBuffer();
    QPainter painter(this);
    painter.setClipRegion(event->region());
    if (!transparentOutside_.isEmpty()) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setClipRegion(event->region().intersected(QRegion(transparentOutside_)));
    }
    painter_.Paint(painter, scene_, rect(), devicePixelRatioF());
    shownAsSeen_ = true;
    if (firstFrameDue_) {
        firstFrameDue_ = false;
        scheduler_.Begin(clock_.elapsed());
        frameClock_.start();
    }
}

void MoviePlayer::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        WakeFrameClock();
        scene_.MousePress(ToStage(event->position()));
        SceneChanged();
        // Qt gave this widget the keys for the click; where the window's keyboard
        // mark is on the name field, typing still goes there.
        SyncKeyboardFocus();
    }
}

void MoviePlayer::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        WakeFrameClock();
        scene_.MouseRelease(ToStage(event->position()));
        SceneChanged();
        SyncKeyboardFocus();
    }
}

void MoviePlayer::mouseMoveEvent(QMouseEvent* event) {
    WakeFrameClock();
    scene_.MouseMove(ToStage(event->position()));
    SceneChanged();
}

void MoviePlayer::enterEvent(QEnterEvent* event) {
    // A pointer that jumps in brings no move: hover where it entered.
    WakeFrameClock();
    scene_.MouseMove(ToStage(event->position()));
    SceneChanged();
}

void MoviePlayer::leaveEvent(QEvent*) {
    WakeFrameClock();
    scene_.MouseLeave();
    SceneChanged();
}

void MoviePlayer::RunInput(const std::function<void(Scene&)>& input) {
    WakeFrameClock();
    input(scene_);
    SceneChanged();
    SyncKeyboardFocus();
}

void MoviePlayer::keyPressEvent(QKeyEvent* event) {
    const KeyAction action = MapKey(event->key(), event->modifiers());
    if (const auto* step = std::get_if<CursorStep>(&action)) {
        RunInput([step = *step](Scene& scene) { scene.CursorKey(step); });
    } else if (const auto* key = std::get_if<SceneKey>(&action)) {
        RunInput([key = *key](Scene& scene) { scene.Key(key); });
    } else if (std::holds_alternative<ToggleMarks>(action)) {
        menu_->MarksAction()->trigger();
    } else if (std::holds_alternative<OpenMenu>(action)) {
        menu_->Popup(mapToGlobal(rect().center()));
    } else {
        QWidget::keyPressEvent(event);
    }
}

void MoviePlayer::contextMenuEvent(QContextMenuEvent* event) {
    menu_->Popup(event->globalPos());
}

bool MoviePlayer::focusNextPrevChild(bool) {
    return false;
}

void MoviePlayer::SyncKeyboardFocus() {
    if (!NameFieldShown()) {
        // The field went while it had the keys: they are the board's again.
        if (fields_ != nullptr && fields_->Name().hasFocus()) {
            setFocus();
        }
        return;
    }
    if (scene_.Focus()) {
        setFocus();
    } else {
        fields_->Name().setFocus();
    }
}

void MoviePlayer::resizeEvent(QResizeEvent*) {
    SyncTextFields();
    bufferReleased_ = false;
    update();
}

void MoviePlayer::MakeTextFields() {
    fields_ = std::make_unique<SceneTextFields>(*this);
    NameField* name = &fields_->Name();
    connect(name, &QLineEdit::textEdited, this, &MoviePlayer::NameFieldEdited);
    connect(name, &NameField::Submitted, this, [this] { NameFieldButton(ButtonId::ScoreSaveOk); });
    connect(name, &NameField::Cancelled, this,
            [this] { NameFieldButton(ButtonId::ScoreSaveCancel); });
}

bool MoviePlayer::NameFieldShown() const {
    return fields_ != nullptr && !fields_->Name().isHidden();
}

bool MoviePlayer::AnyFieldShown() const {
    return fields_ != nullptr && fields_->AnyShown();
}

void MoviePlayer::SyncTextFields() {
    if (fields_ == nullptr) {
        if (!scene_.ScoreLineRect() && !scene_.NameFieldRect()) {
            return;
        }
        MakeTextFields();
    }
    fields_->Sync(scene_, rect());
    if (AnyFieldShown()) {
        // A line edit paints through Qt: its buffer must hold the whole window.
        RefillWindowBuffer();
    }
}

void MoviePlayer::NameFieldEdited(const QString& text) {
    WakeFrameClock();
    scene_.EditNameField(ToEightBit(text));
    SceneChanged();
}

void MoviePlayer::NameFieldButton(ButtonId id) {
    WakeFrameClock();
    scene_.ActivateButton(id);
    SceneChanged();
    SyncKeyboardFocus();
}

} // namespace hexhive
