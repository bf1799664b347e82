/*
 * Each SpokenLine is given a Notification interface carrying its text, through an accessibility
 * factory that the first constructor installs. Say never changes a label's text: it builds a new
 * label under the same parent, swaps it into the layout and hides the old one.
 */
#include "host/SpokenLine.h"

#include <QAccessibleWidget>
#include <QLayout>

namespace hexhive {
namespace {

QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (auto* line = qobject_cast<SpokenLine*>(object)) {
        return new QAccessibleWidget(line, QAccessible::Notification, line->text());
    }
    return nullptr;
}

} // namespace

SpokenLine::SpokenLine(const QString& text, QWidget* parent) : QLabel(text, parent) {
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)installed;
    setObjectName("KeyStatus");
    setWordWrap(true);
    setAccessibleName(text);
}

SpokenLine* SpokenLine::Say(SpokenLine* line, const QString& text) {
    QWidget* parent = line->parentWidget();
    auto* next = new SpokenLine(text, parent);
    if (QLayout* layout = parent->layout(); layout != nullptr) {
        // replaceWidget hands back the old label's layout item, which the caller must delete; the
        // label itself lives on.
        delete layout->replaceWidget(line, next);
    }
    // The last few stay, hidden, for a screen reader still to read their words.
    line->hide();
    const QList<SpokenLine*> said = parent->findChildren<SpokenLine*>(Qt::FindDirectChildrenOnly);
    constexpr qsizetype kKept = 4;
    // With six labels, indexes 0 and 1 go.
    for (qsizetype i = 0; i + kKept < said.size(); ++i) {
        if (said[i] != next && said[i] != line) {
            said[i]->deleteLater();
        }
    }
    next->show();
    return next;
}

} // namespace hexhive
