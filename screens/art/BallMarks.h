#pragma once
// The colour marks: a symbol on each ball, one shape a kind, so that balls can be
// told apart without telling their colours apart. Drawn in ball units over the disc,
// so the mark follows the ball through its fade-in, bounce, carry and shrinking.

class QPainter;

namespace hexhive::art {

// The mark of a kind (1 to 9), centred on the ball's origin: black with a white rim,
// which shows on every ball colour.
void PaintBallMark(QPainter& painter, int kind);

} // namespace hexhive::art
