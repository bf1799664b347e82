#include "host/MoviePlayer.h"

#include "host/KeyMap.h"
#include "host/NameField.h"
#include "host/PlayerMenu.h"
#include "host/SceneTextFields.h"
#include "host/StageAccessible.h"
#include "screens/text/EightBitText.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QWindow>

namespace hexhive {

MoviePlayer::MoviePlayer(QWidget* parent)
    : QWidget(parent),
      clock_(
          [this](std::string_view name, std::string_view argument) {
              emit FSCommand(FromEightBit(name), FromEightBit(argument));
          },
          [this](StageChange change) { Show(change); },
          {[this] { return stage_.CanRepeat(); },
           [this](std::int64_t n) { return stage_.Repeat(n); }, [this] { stage_.RepeatEnded(); }}),
      stage_(*this) {
    InstallStageAccessibility();
    setObjectName("SWF");
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    menu_ = new PlayerMenu(*this);
    announcer_ = std::make_unique<StageAnnouncer>(*this);
}

MoviePlayer::~MoviePlayer() {
    clock_.LetSoundGo();
}

void MoviePlayer::Play() {
    // The options the player left at the last run, in force for the first game.
    const PlayerMenu::Options& options = menu_->StartOptions();
    scene().KeepStartOptions(options.level, options.sound, options.autoClear);
    // Root script, then the board; its first commands reach whoever listens now.
    clock_.Start();
    menu_->RestoreColourMarks();
    // The largest pictures of the first frame are drawn meanwhile on helper
    // threads. The player fills its window, whose size is already set.
    stage_.PrefetchFirstFrame(parentWidget() != nullptr ? QRect(QPoint(), parentWidget()->size())
                                                        : rect());
    // Frames follow once the first is on screen (see paintEvent), so that it
    // shows for a whole frame however long the window took to appear.
    firstFrameDue_ = true;
    Show(StageChange{});
}

void MoviePlayer::SetVariable(const std::string& path, const std::string& value) {
    // An answer may close the score save window, whose field may hold the keys.
    RunInput([&](Scene& scene) { scene.SetVariable(path, value); });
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

void MoviePlayer::FollowPointer() {
    const QPoint local = mapFromGlobal(QCursor::pos());
    const QWidget* top = window();
    const QRegion outline = top->mask();
    const bool over = isVisible() && rect().contains(local) &&
                      (outline.isEmpty() || outline.contains(mapTo(top, local)));
    const Point stage = ToStage(local);
    Drive([over, stage](Scene& scene) { over ? scene.MouseMove(stage) : scene.MouseLeave(); });
}

void MoviePlayer::CancelPress() {
    Drive([](Scene& scene) { scene.CancelPress(); });
}

void MoviePlayer::RunInput(const std::function<void(Scene&)>& input) {
    Show(clock_.Drive(input), true);
}

void MoviePlayer::Drive(const std::function<void(Scene&)>& input) {
    Show(clock_.Drive(input));
}

void MoviePlayer::Show(StageChange change, bool afterInput) {
    SyncTextFields();
    if (afterInput) {
        // Before the stage tells what has the focus: Qt tells of a widget's focus
        // itself, and the last word must be the stage's.
        SyncKeyboardFocus();
    }
    announcer_->Update(clock_.scene().TakeAnnouncements());
    stage_.Present(clock_.scene(), change);
}

void MoviePlayer::paintEvent(QPaintEvent* event) {
    clock_.EndRepeat();
    stage_.Paint(*event, clock_.scene());
    if (firstFrameDue_) {
        firstFrameDue_ = false;
        clock_.Begin();
    }
}

void MoviePlayer::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Qt gave this widget the keys for the click; where the window's keyboard
        // mark is on the name field, typing still goes there.
        RunInput([stage = ToStage(event->position())](Scene& scene) { scene.MousePress(stage); });
    }
}

void MoviePlayer::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        RunInput([stage = ToStage(event->position())](Scene& scene) { scene.MouseRelease(stage); });
    }
}

void MoviePlayer::mouseMoveEvent(QMouseEvent* event) {
    Drive([stage = ToStage(event->position())](Scene& scene) { scene.MouseMove(stage); });
}

void MoviePlayer::enterEvent(QEnterEvent* event) {
    // A pointer that jumps in brings no move: hover where it entered.
    Drive([stage = ToStage(event->position())](Scene& scene) { scene.MouseMove(stage); });
}

void MoviePlayer::leaveEvent(QEvent*) {
    Drive([](Scene& scene) { scene.MouseLeave(); });
}

void MoviePlayer::keyPressEvent(QKeyEvent* event) {
    const KeyAction action =
        MapKey(event->key(), event->modifiers(), menu_->Bindings(), scene().Windows().AnyOpen());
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

void MoviePlayer::resizeEvent(QResizeEvent*) {
    SyncTextFields();
    stage_.Resized();
}

void MoviePlayer::SyncTextFields() {
    if (fields_ == nullptr) {
        if (!scene().ScoreLineRect() && !scene().NameFieldRect()) {
            return;
        }
        fields_ = std::make_unique<SceneTextFields>(*this);
        NameField* name = &fields_->Name();
        connect(name, &QLineEdit::textEdited, this, [this](const QString& text) {
            Drive([edited = ToEightBit(text)](Scene& scene) { scene.EditNameField(edited); });
        });
        connect(name, &NameField::Submitted, this,
                [this] { NameFieldButton(ButtonId::ScoreSaveOk); });
        connect(name, &NameField::Cancelled, this,
                [this] { NameFieldButton(ButtonId::ScoreSaveCancel); });
        connect(name, &NameField::CharactersLeftOut, this,
                [this] { Drive([](Scene& scene) { scene.NoteNameLeftOut(); }); });
    }
    fields_->Sync(scene(), rect());
    stage_.LineEditsShown(NameFieldShown(), fields_->AnyShown());
}

bool MoviePlayer::NameFieldShown() const {
    return fields_ != nullptr && !fields_->Name().isHidden();
}

void MoviePlayer::NameFieldButton(ButtonId id) {
    RunInput([id](Scene& scene) { (void)scene.ActivateButton(id); });
}

void MoviePlayer::SyncKeyboardFocus() {
    if (!NameFieldShown()) {
        // The field went while it had the keys: they are the board's again.
        if (fields_ != nullptr && fields_->Name().hasFocus()) {
            setFocus();
        }
        return;
    }
    if (scene().Focus()) {
        setFocus();
    } else {
        fields_->Name().setFocus();
    }
}

} // namespace hexhive
