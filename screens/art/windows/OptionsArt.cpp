/*
 * Turns the options window into draw items: one panel item with the title and the three option
 * texts, then underlines and focus marks laid over it. The same text boxes place the text, the
 * underline and the focus mark, so moving a box moves all three together. The panel item is pushed
 * first, so the marks follow it in the list.
 */
#include "screens/art/windows/OptionsArt.h"

#include "game/BoardGeometry.h"
#include "screens/Scene.h"
#include "screens/art/ArtStyle.h"
#include "screens/art/KeyboardArt.h"
#include "screens/art/WindowArt.h"
#include "screens/text/EightBitText.h"

#include <QPainter>

namespace hexhive::art {

namespace {

const QColor kLineBlue(0x44, 0x1E, 0xFF);
// The option lines' text boxes, in window units.
const QRectF kSoundLineBox(-81.5, -103.3, 190, 45);
const QRectF kLevelLineBox(-99.5, -40.8, 201, 44);
const QRectF kClearLineBox(-114.9, 19.4, 250, 44);

void PaintOptions(QPainter& painter, const OptionsWindow& window) {
    PaintPanel(painter, kSmallPanel, kPanelOpacity);
    DrawField(painter, QRectF(-79, -163, 200, 46), QStringLiteral("Options:"), Serif(44, true),
              QColor(0xFF, 0x99, 0x00), Qt::AlignLeft | Qt::AlignTop);
    const QFont line = Serif(36, true);
    DrawField(painter, kSoundLineBox, FromEightBit(window.stSound), line, kLineBlue, Qt::AlignLeft);
    DrawField(painter, kLevelLineBox, FromEightBit(window.stLevel), line, kLineBlue, Qt::AlignLeft);
    DrawField(painter, kClearLineBox, FromEightBit(window.stClear), line, kLineBlue, Qt::AlignLeft);
}

// The underline of an option line under the pointer, in board units.
DrawItem UnderlineItem(const char* line, QRectF textBox, bool levelLine) {
    DrawItem item;
    // Box and colour are fixed for each line, so the line's name is enough to tell one underline
    // from another.
    item.id = item.key = std::string("underline ") + line;
    item.anchor = QPointF(kBoardOrigin.x, kBoardOrigin.y);
    // A strip one unit high along the bottom of the box: the sound box ends at -103.3 + 45 =
    // -58.3, so its bar runs from -59.3 to -58.3.
    const QRectF bar(textBox.left(), textBox.bottom() - 1, textBox.width(), 1);
    // The bounds are scaled here because the paint function scales the unscaled bar itself; both
    // must use kBoardScale. The extra unit above and below leaves room for edges that fall between
    // pixels.
    item.bounds =
        QRectF(bar.topLeft() * kBoardScale, bar.size() * kBoardScale).adjusted(0, -1, 0, 1);
    const QColor colour = levelLine ? colour::kNavy : QColor(0x00, 0x00, 0x66);
    item.paint = [bar, colour](QPainter& painter) {
        painter.scale(kBoardScale, kBoardScale);
        painter.fillRect(bar, colour);
    };
    return item;
}

} // namespace

void AddWindowItems(const OptionsWindow& window, const Scene& scene, DrawList& items) {
    // The key holds the three texts that PaintOptions reads from the window; another field read
    // there belongs in the key too. The lambda keeps its own copy of the window.
    items.push_back(
        WindowItem("options\n" + window.stSound + '\n' + window.stLevel + '\n' + window.stClear,
                   kSmallPanel, [window](QPainter& painter) { PaintOptions(painter, window); }));
    struct Line {
        ButtonId id;
        const char* name;
        QRectF box;
    };
    // Drawn in the order of their depths: level, sound, auto clear.
    for (const Line& line : {Line{ButtonId::OptionsLevel, "level", kLevelLineBox},
                             Line{ButtonId::OptionsSound, "sound", kSoundLineBox},
                             Line{ButtonId::OptionsAutoClear, "auto clear", kClearLineBox}}) {
        // Every state other than Up draws the underline, not one state alone.
        if (scene.ButtonState(line.id) != ButtonVisual::Up) {
            items.push_back(UnderlineItem(line.name, line.box, line.id == ButtonId::OptionsLevel));
        }
        // Tested apart from the underline, so a line can carry both at once.
        if (scene.KeyboardInUse() && scene.Focus() == line.id) {
            items.push_back(FocusMarkItem(BoardRectToStage({line.box.left(), line.box.top()},
                                                           {line.box.right(), line.box.bottom()})));
        }
    }
}

} // namespace hexhive::art
