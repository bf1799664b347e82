#include "screens/art/SvgArt.h"

#include <QDebug>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <map>
#include <mutex>
#include <string>

namespace hexhive::art {

namespace {

QSvgRenderer* Load(const char* name) {
    auto* renderer = new QSvgRenderer(QStringLiteral(":/art/%1.svg").arg(QLatin1String(name)));
    if (!renderer->isValid()) {
        qWarning("hexhive: the picture %s could not be loaded; it is left out", name);
    }
    return renderer;
}

} // namespace

void PaintSvg(QPainter& painter, const char* name) {
    // The pictures are read once and kept for the whole run; they are never freed,
    // so that no picture outlives the application object in a static destructor.
    // Helper threads draw too, and a renderer is not to be used by two at once.
    static std::mutex mutex;
    static auto* renderers = new std::map<std::string, QSvgRenderer*>;
    const std::lock_guard<std::mutex> lock(mutex);
    auto found = renderers->find(name);
    if (found == renderers->end()) {
        found = renderers->emplace(name, Load(name)).first;
    }
    QSvgRenderer* renderer = found->second;
    if (renderer->isValid()) {
        renderer->render(&painter, renderer->viewBoxF());
    }
}

} // namespace hexhive::art
