#include "host/MoviePlayer.h"

#include "host/EightBitText.h"

#include <QDate>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

namespace hexhive {
namespace {

// Window units, which the board scales onto the stage: the name field's and the
// score line's type.
constexpr double kNameFieldFontSize = 26;

// The scene keeps its texts as 8-bit text, as the host does.
QString FromScene(std::string_view text) {
    return FromEightBit(std::string(text));
}

} // namespace

MoviePlayer::MoviePlayer(QWidget* parent)
    : QWidget(parent), random_(std::random_device{}()), scene_(MakeServices()),
      scheduler_(scene_, 0) {
    setObjectName("SWF");
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);

    nameField_ = new QLineEdit(this);
    nameField_->setObjectName("stName");
    nameField_->setFrame(false);
    nameField_->hide();
    connect(nameField_, &QLineEdit::textEdited, this, &MoviePlayer::NameFieldEdited);

    // The score line is painted by the art; this read-only field over it draws only
    // a selection, so the player can select the score and copy it.
    scoreLine_ = new QLineEdit(this);
    scoreLine_->setObjectName("stYourScore");
    scoreLine_->setReadOnly(true);
    scoreLine_->setFrame(false);
    scoreLine_->setAlignment(Qt::AlignHCenter);
    scoreLine_->setFocusPolicy(Qt::ClickFocus);
    scoreLine_->setAttribute(Qt::WA_TranslucentBackground);
    QPalette clear = scoreLine_->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    clear.setColor(QPalette::Text, Qt::transparent);
    scoreLine_->setPalette(clear);
    scoreLine_->hide();

    clock_.start();
    frameClock_.setTimerType(Qt::PreciseTimer);
    frameClock_.setInterval(static_cast<int>(kFrameMs));
    connect(&frameClock_, &QTimer::timeout, this, &MoviePlayer::FrameStep);
}

void MoviePlayer::Play() {
    // Root script, then the board; its first commands reach whoever listens now.
    scene_.Start();
    frameClock_.start();
    SceneChanged();
}

MoviePlayer::~MoviePlayer() {
    // Let the sound go while the whole widget still stands: it may wait for its
    // loader and handle events meanwhile.
    clearSound_.reset();
}

SceneServices MoviePlayer::MakeServices() {
    SceneServices services;
    services.command = [this](std::string_view name, std::string_view argument) {
        emit FSCommand(FromScene(name), FromScene(argument));
    };
    services.openAddress = [](std::string_view address) {
        QDesktopServices::openUrl(QUrl(FromScene(address)));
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
        if (!clearSound_) {
            clearSound_ = std::make_unique<ClearSound>();
        }
        clearSound_->Play();
    };
    return services;
}

void MoviePlayer::SetVariable(const std::string& path, const std::string& value) {
    WakeFrameClock();
    scene_.SetVariable(path, value);
    SceneChanged();
}

void MoviePlayer::Repaint() {
    SyncNameField();
    repaint();
}

void MoviePlayer::SetTransparentOutside(const QPolygon& outline) {
    transparentOutside_ = outline;
    update();
}

void MoviePlayer::FrameStep() {
    scheduler_.RunDueFrames(clock_.elapsed());
    if (scheduler_.Asleep()) {
        // Nothing moves until the player acts: no wake-ups at all meanwhile.
        frameClock_.stop();
    }
    SceneChanged();
}

void MoviePlayer::WakeFrameClock() {
    if (scheduler_.Asleep()) {
        scheduler_.Wake(clock_.elapsed());
        frameClock_.start();
    }
}

void MoviePlayer::SceneChanged() {
    SyncNameField();
    const QRegion changed = painter_.ChangedRegion(scene_, rect());
    if (!changed.isEmpty()) {
        update(changed);
    }
}

Point MoviePlayer::ToStage(const QPointF& widgetPoint) const {
    const QPointF stage = StagePainter::StageToTarget(rect()).inverted().map(widgetPoint);
    return {stage.x(), stage.y()};
}

void MoviePlayer::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setClipRegion(event->region());
    if (!transparentOutside_.isEmpty()) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setClipRegion(event->region().intersected(QRegion(transparentOutside_)));
    }
    painter_.Paint(painter, scene_, rect(), devicePixelRatioF());
}

void MoviePlayer::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        WakeFrameClock();
        scene_.MousePress(ToStage(event->position()));
        SceneChanged();
    }
}

void MoviePlayer::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        WakeFrameClock();
        scene_.MouseRelease(ToStage(event->position()));
        SceneChanged();
    }
}

void MoviePlayer::mouseMoveEvent(QMouseEvent* event) {
    WakeFrameClock();
    scene_.MouseMove(ToStage(event->position()));
    SceneChanged();
}

void MoviePlayer::resizeEvent(QResizeEvent*) {
    SyncNameField();
    update();
}

void MoviePlayer::SyncScoreLine() {
    const std::optional<Rect> line = scene_.ScoreLineRect();
    if (!line) {
        scoreLine_->hide();
        return;
    }
    const QTransform toWidget = StagePainter::StageToTarget(rect());
    const QRect geometry =
        toWidget.mapRect(QRectF(line->left, line->top, line->width, line->height)).toAlignedRect();
    if (scoreLine_->geometry() != geometry) {
        scoreLine_->setGeometry(geometry);
        QFont font("Liberation Serif");
        font.setBold(true);
        font.setPixelSize(std::max(1, qRound(kNameFieldFontSize * toWidget.m22() * kBoardScale)));
        scoreLine_->setFont(font);
    }
    const QString text = FromScene(scene_.ScoreLineText().value_or(""));
    if (scoreLine_->text() != text) {
        scoreLine_->setText(text);
    }
    scoreLine_->show();
}

void MoviePlayer::SyncNameField() {
    SyncScoreLine();
    const std::optional<Rect> field = scene_.NameFieldRect();
    if (!field) {
        nameField_->hide();
        return;
    }
    const QTransform toWidget = StagePainter::StageToTarget(rect());
    const QRect geometry =
        toWidget.mapRect(QRectF(field->left, field->top, field->width, field->height))
            .toAlignedRect();
    if (nameField_->geometry() != geometry) {
        nameField_->setGeometry(geometry);
        QFont font("Liberation Serif");
        font.setPixelSize(std::max(1, qRound(kNameFieldFontSize * toWidget.m22() * kBoardScale)));
        nameField_->setFont(font);
    }
    const QString text = FromScene(scene_.NameFieldText().value_or(""));
    if (nameField_->text() != text) {
        nameField_->setText(text);
    }
    if (nameField_->isHidden()) {
        nameField_->show();
        nameField_->setFocus();
    }
}

void MoviePlayer::NameFieldEdited(const QString& text) {
    WakeFrameClock();
    scene_.EditNameField(ToEightBit(text));
    // The scene may refuse characters (tabs, line breaks); show what it kept.
    SceneChanged();
}

} // namespace hexhive
