#include "host/SceneTextFields.h"

#include "game/BoardGeometry.h"
#include "host/NameField.h"
#include "screens/Scene.h"
#include "screens/art/StagePainter.h"
#include "screens/text/EightBitText.h"

#include <QLineEdit>

#include <algorithm>

namespace hexhive {
namespace {

// Window units, which the board scales onto the stage: both fields' type.
constexpr double kFieldFontSize = 26;

QFont FieldFont(const QTransform& toWidget, bool bold) {
    QFont font("Liberation Serif");
    if (bold) {
        font.setBold(true);
    }
    font.setPixelSize(std::max(1, qRound(kFieldFontSize * toWidget.m22() * kBoardScale)));
    return font;
}

// Hides the edit when the scene has no such field, else lays it over the field
// (without showing it yet); false when hidden.
bool Place(QLineEdit& edit, const std::optional<Rect>& field, const QTransform& toWidget,
           bool bold) {
    if (!field) {
        // Checked first: this runs every frame, and hiding is not free even when hidden.
        if (!edit.isHidden()) {
            edit.hide();
        }
        return false;
    }
    const QRect geometry =
        toWidget.mapRect(QRectF(field->left, field->top, field->width, field->height))
            .toAlignedRect();
    if (edit.geometry() != geometry) {
        edit.setGeometry(geometry);
        edit.setFont(FieldFont(toWidget, bold));
    }
    return true;
}

} // namespace

SceneTextFields::SceneTextFields(QWidget& player)
    : name_(new NameField(&player)), scoreLine_(new QLineEdit(&player)) {
    name_->setObjectName("stName");
    name_->setFrame(false);
    name_->hide();

    // The score line is painted by the art; this edit over it draws only a selection.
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
}

bool SceneTextFields::AnyShown() const {
    return !name_->isHidden() || !scoreLine_->isHidden();
}

void SceneTextFields::Sync(const Scene& scene, const QRect& target) {
    const QTransform toWidget = StagePainter::StageToTarget(target);
    SyncScoreLine(scene, toWidget);
    SyncName(scene, toWidget);
}

void SceneTextFields::SyncScoreLine(const Scene& scene, const QTransform& toWidget) {
    if (!Place(*scoreLine_, scene.ScoreLineRect(), toWidget, true)) {
        return;
    }
    const QString text = FromEightBit(scene.ScoreLineText().value_or(""));
    if (scoreLine_->text() != text) {
        scoreLine_->setText(text);
    }
    scoreLine_->show();
}

void SceneTextFields::SyncName(const Scene& scene, const QTransform& toWidget) {
    if (!Place(*name_, scene.NameFieldRect(), toWidget, false)) {
        return;
    }
    const QString text = FromEightBit(scene.NameFieldText().value_or(""));
    const bool appearing = name_->isHidden();
    const bool written = name_->text() != text;
    if (written) {
        name_->setText(text);
    }
    if (appearing) {
        name_->show();
        name_->setFocus();
    }
    // The offered name is selected, so that typing replaces it; what the player
    // typed (kept while another window was open) stays as it was left.
    if ((appearing || written) && !scene.NameFieldTyped()) {
        name_->selectAll();
    }
}

} // namespace hexhive
