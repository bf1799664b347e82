"""The session of restore_e2e_test.sh: a game played a few moves by the keys, the
game killed with SIGKILL, and started again in the same folder: the board, the
score and the level read through AT-SPI must be those it was killed with. Then a
damaged kept game: set aside, and the game starts anew. Exit status 0 when every
check passed, 77 when the accessibility bus never showed the game."""

import os
import signal
import sys
import time

from game_on_bus import (cells, check, children, dialog, dialog_name, failures, find_app, key,
                         one_hop_move, play_move, stage, start, wait_for)

game, work = sys.argv[1], sys.argv[2]
kept = os.path.join(work, "game.rec")


def displays():
    """The score and the level as the stage names them."""
    names = [c.name for c in children(stage())]
    return ([n for n in names if n.startswith("Score:")], [n for n in names if n.startswith("Level")])


def snapshot():
    return [name for name, _, _ in cells()], displays()


def kill(process):
    os.kill(process.pid, signal.SIGKILL)
    process.wait()
    # The bus drops a killed program a moment later; the next one must not be mistaken for it.
    wait_for("the old game gone from the bus", lambda: find_app() is None, 10)


process = start(game, work)
try:
    check("the help window opens at a first start", wait_for("help", lambda: dialog_name() == "Help"))
    key("Return")
    check("Enter closes the help window", wait_for("no dialog", lambda: dialog() is None))
    # Expert: a new game at another level than the start's.
    key("ctrl+p")
    key("Tab")
    key("Tab")
    key("space")
    key("Return")
    check("the level is Expert",
          wait_for("expert", lambda: "Level Expert" in displays()[1]))
    moves = 0
    for _ in range(4):
        move = one_hop_move()
        if move is None or dialog() is not None:
            break
        moves += 1 if play_move(*move) else 0
    check("moves were played", moves >= 2)
    time.sleep(1.5)  # the last move and its new balls at rest, and kept
    before = snapshot()
    check("the game is kept beside the table", os.path.exists(kept))
    kill(process)

    process = start(game, work)
    check("the help window opens over the game taken up, as at any start",
          wait_for("help", lambda: dialog_name() == "Help"))
    key("Return")
    check("Enter closes the help window", wait_for("no dialog", lambda: dialog() is None))
    after = snapshot()
    check("the board taken up is the board left", after[0] == before[0])
    check("the score and level taken up are those left (%s, %s)" % (after[1], before[1]),
          after[1] == before[1])
    kill(process)

    with open(kept, "w") as damaged:
        damaged.write("not a game\n")
    process = start(game, work)
    check("a damaged kept game gives a new game under the help window",
          wait_for("help", lambda: dialog_name() == "Help"))
    check("the damaged kept game is set aside", os.path.exists(kept + ".damaged"))
    check("the new game is kept", wait_for("kept", lambda: os.path.exists(kept)))
finally:
    if process.poll() is None:
        process.kill()
        process.wait()

print("all restore checks passed" if not failures else "%d checks failed" % len(failures))
sys.exit(1 if failures else 0)
