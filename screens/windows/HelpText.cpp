/*
 * Holds the rules, the scoring and the keys as one run of sentences, which HelpWindow::Open hands
 * to the scene's Announce.
 */
#include "screens/windows/HelpText.h"

namespace hexhive {

std::string_view HelpSpoken() {
    // The adjacent literals join into one string with nothing put between them, so each piece but
    // the last needs its own trailing space. The literal lives as long as the program, so the
    // returned view stays valid. The points repeat those of kPointsRows, so a change to one has to
    // be made in the other too.
    return "HexHive is a puzzle game on a board of 61 hexagonal cells in nine rows, A at the "
           "top to I at the bottom, each cell numbered from the west; E5 is the centre. "
           "Your goal is to clear the board of coloured balls. "
           "A move: pick a ball, then a free cell; the ball travels there through free cells "
           "only. "
           "Balls of one colour that make a shape with the ball just moved are cleared for "
           "points: a star or a diamond of four balls, 2; a line of five, 4; a ring of six "
           "around an empty cell, 8; a line of six, 16; a ring of six around a ball, 32, and "
           "that ball goes too; a line of seven, 64; of eight, 128; of nine, 256. "
           "A move that clears nothing brings new balls; the game ends when the board is full. "
           "Keys: the arrow keys, or Q W A D Z X for the six directions, move the cursor from "
           "cell to cell; Space picks the ball under it, Enter sends the ball to the cursor's "
           "cell, Escape lets it go. "
           "Control N starts a new game, F1 opens this help, Control P the options, Control H "
           "the best results; Shift F10 opens the menu, whose Keys item lists every key and "
           "changes them. In a window, Tab goes from button to button and Enter presses the "
           "marked one. Press Enter to play.";
}

} // namespace hexhive
