/*
 * Derives from a hop's direction the carrier's kind, its walk clip and its mirroring. The clip
 * follows from the kind, so a change to the kinds also changes which clip is shown.
 */
#include "game/Carrier.h"

#include "game/BoardGeometry.h"

namespace hexhive {

CarrierKind TazelKindFor(int direction) {
    if (direction == East || direction == West) {
        return CarrierKind::Sideways;
    }
    if (direction == NorthWest || direction == NorthEast) {
        return CarrierKind::Upward;
    }
    return CarrierKind::Downward;
}

WalkSymbol WalkSymbolFor(int direction) {
    return TazelKindFor(direction) == CarrierKind::Upward ? WalkSymbol::TazelGoUp
                                                          : WalkSymbol::TazelGoRight;
}

bool IsMirrored(int direction) {
    return direction == SouthWest || direction == West || direction == NorthWest;
}

} // namespace hexhive
