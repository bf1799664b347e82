#pragma once
// What decides the pixels of one rectangle of a frame: the sprites that meet it,
// in the order they are laid, where each stands and how opaque it is. Two
// frames with equal looks in a box show the same pixels there, so a picture of
// the box made once may stand in for drawing it again.

#include <QPointF>
#include <QRect>
#include <QSize>

#include <cstddef>
#include <string>
#include <vector>

namespace hexhive::art {

struct BoxLook {
    struct Layer {
        std::string key;
        QPointF corner;
        double opacity = 1;
        bool operator==(const Layer&) const = default;
    };

    QSize target; // the stage's scale follows it
    QRect box;
    std::vector<Layer> layers;

    bool operator==(const BoxLook&) const = default;
    [[nodiscard]] std::size_t Hash() const;
};

} // namespace hexhive::art
