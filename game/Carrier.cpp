#include "game/Carrier.h"

#include "game/BoardGeometry.h"

namespace hexhive {

int TazelKindFor(int direction) {
    switch (direction) {
    case East:
    case West:
        return 1;
    case NorthWest:
    case NorthEast:
        return 2;
    default:
        return 3;
    }
}

WalkSymbol WalkSymbolFor(int direction) {
    return TazelKindFor(direction) == 2 ? WalkSymbol::TazelGoUp : WalkSymbol::TazelGoRight;
}

bool IsMirrored(int direction) {
    return direction == SouthWest || direction == West || direction == NorthWest;
}

} // namespace hexhive
