#pragma once
// The parts of the stage that assistive technology sees as objects of their own:
// the top bar's buttons, the two displays, the board and its cells, the open
// window and its items. Each is registered with Qt once and answers from the
// scene as it is at the moment it is asked.

#include <QAccessible>

namespace hexhive {

class StagePort;

// News: one thing the game announced (a move, a clearing, new balls, the end of
// the game), numbered in order, which a screen reader speaks as it appears.
enum class NodeKind { TopBar, Score, Level, Board, Cell, Dialog, DialogItem, News };

// The node of the given kind and number (top-bar button 0 to 6, cell 0 to 60, item
// of the open window; 0 otherwise), made and registered on first use.
[[nodiscard]] QAccessibleInterface* NodeFor(StagePort* port, NodeKind kind, int index);
// Lets go of the nodes of the openings of windows (see Windows().Generation())
// other than `last` and `now`: those of the last may still be running the press
// that closed their window.
void ForgetOlderWindowNodes(const StagePort* port, unsigned last, unsigned now);
// Lets go of the nodes of a stage that is going away.
void ForgetNodes(const StagePort* port);

} // namespace hexhive
