#include "screens/art/ArtStyle.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QThread>

#include <cmath>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

namespace hexhive::art {

namespace {

QFont MakeFont(const char* family, int pixelSize, bool bold, bool italic) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    // Glyph outlines scale with the stage; hinting would make text jump between sizes.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

using FontKey = std::tuple<std::thread::id, bool, int, bool, bool>;

// Never freed, so that no font outlives the application object in a static destructor.
std::mutex fontsMutex;
auto* const fonts = new std::map<FontKey, QFont>;

// A helper thread's fonts go with it.
struct HelperThreadFonts {
    HelperThreadFonts() = default;
    HelperThreadFonts(const HelperThreadFonts&) = delete;
    HelperThreadFonts& operator=(const HelperThreadFonts&) = delete;
    ~HelperThreadFonts() {
        const std::lock_guard<std::mutex> lock(fontsMutex);
        std::erase_if(*fonts, [](const auto& entry) {
            return std::get<0>(entry.first) == std::this_thread::get_id();
        });
    }
};

bool OnHelperThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() != application->thread();
}

// The scene is drawn anew each frame with a handful of fonts; each is made once
// per thread that draws (helper threads draw the first frame's largest
// pictures), as threads drawing at once must not share a font.
const QFont& CachedFont(bool serif, double pixelSize, bool bold, bool italic) {
    const int size = std::max(1, static_cast<int>(std::lround(pixelSize)));
    const FontKey key{std::this_thread::get_id(), serif, size, bold, italic};
    if (OnHelperThread()) {
        thread_local HelperThreadFonts helperFonts;
    }
    const std::lock_guard<std::mutex> lock(fontsMutex);
    auto found = fonts->find(key);
    if (found == fonts->end()) {
        found = fonts
                    ->emplace(key, MakeFont(serif ? "Liberation Serif" : "Liberation Sans", size,
                                            bold, italic))
                    .first;
    }
    return found->second;
}

constexpr double kGutter = 2;

} // namespace

QFont Serif(double pixelSize, bool bold, bool italic) {
    return CachedFont(true, pixelSize, bold, italic);
}

QFont Sans(double pixelSize, bool bold, bool italic) {
    return CachedFont(false, pixelSize, bold, italic);
}

void DrawField(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
               const QColor& colour, int alignment) {
    painter.setFont(font);
    painter.setPen(colour);
    const QRectF inner = box.adjusted(kGutter, kGutter, -kGutter, -kGutter);
    painter.drawText(inner, alignment | Qt::TextDontClip, text);
}

void DrawElidedField(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                     const QColor& colour, int alignment) {
    const double width = box.width() - 2 * kGutter;
    DrawField(painter, box, QFontMetricsF(font).elidedText(text, Qt::ElideRight, width), font,
              colour, alignment);
}

void DrawLabel(QPainter& painter, QPointF topLeft, const QString& text, const QFont& font,
               const QColor& colour) {
    painter.setFont(font);
    painter.setPen(colour);
    const QFontMetricsF metrics(font);
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
}

} // namespace hexhive::art
