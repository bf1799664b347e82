/*
 * Folds the target size, the box and the layers of a look into one hash number.
 */
#include "screens/art/BoxLook.h"

#include <functional>

namespace hexhive::art {
namespace {

// The seed so far feeds into each step, so order counts: the same layers laid the other way round
// normally hash differently.
void Mix(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

} // namespace

std::size_t BoxLook::Hash() const {
    std::size_t seed = 0;
    for (const int value :
         {target.width(), target.height(), box.x(), box.y(), box.width(), box.height()}) {
        Mix(seed, std::hash<int>{}(value));
    }
    for (const Layer& layer : layers) {
        Mix(seed, std::hash<std::string>{}(layer.key));
        Mix(seed, std::hash<double>{}(layer.corner.x()));
        Mix(seed, std::hash<double>{}(layer.corner.y()));
        Mix(seed, std::hash<double>{}(layer.opacity));
    }
    return seed;
}

} // namespace hexhive::art
