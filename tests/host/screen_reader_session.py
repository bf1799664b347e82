"""The session of screen_reader_test.sh: Orca runs, the game is played by the
keys (the letters Q W A D Z X for the board, as a player beside a screen reader
uses them), and after each step the words Orca spoke are read from its log.
Usage: screen_reader_session.py GAME HEXHIVE-RULES WORK"""

import os
import re
import subprocess
import sys
import time

from game_on_bus import (LETTERS, cells, check, children, dialog, dialog_name, failures,
                         focused_cell, key, one_hop_move, place, play_move, stage, start,
                         type_text, wait_for, walk_cursor_to)

game, rules, work = sys.argv[1], sys.argv[2], sys.argv[3]
here = os.path.dirname(os.path.abspath(__file__))
log = os.path.join(work, "orca.log")

COLOURS = ["Blue", "Red", "Green", "Maroon", "Violet", "Orange", "Light blue", "Yellow",
           "Black"]
NAMES = dict(line.split()[::-1] for line in
             subprocess.run([rules, "names"], capture_output=True, text=True,
                            check=True).stdout.splitlines())


def spoken():
    """Everything Orca has spoken so far, in order."""
    with open(log, encoding="utf-8", errors="replace") as f:
        return re.findall(r"SPEECH OUTPUT: '(.*?)'", f.read())


class Listener:
    """What Orca says from now on."""

    def __init__(self):
        self.start = len(spoken())

    def said(self):
        return spoken()[self.start:]

    def heard(self, pattern, seconds=5):
        found = wait_for(pattern, lambda: [s for s in self.said() if re.search(pattern, s)],
                         seconds)
        return found[0] if found else None


def board_text():
    """The position as hexhive-rules reads it: one character a cell."""
    text = ["."] * 61
    for name, _, _ in cells():
        what, where = name.rsplit(", ", 1)
        if what != "Empty":
            text[int(NAMES[where])] = str(COLOURS.index(what[:-len(" ball")]) + 1)
    return "".join(text)


def index_of(where):
    return [place(name) for name, _, _ in cells()].index(where)


def clearing_move():
    """A move that completes a shape, as (ball, free) board indices, if any."""
    lines = subprocess.run([rules, "moves", board_text()], capture_output=True, text=True,
                           check=True).stdout.split("\n")
    for line in lines:
        if line:
            ball, free, _ = line.split()
            return index_of(ball), index_of(free)
    return None


orca = subprocess.Popen(["/usr/bin/python3", os.path.join(here, "orca_logged.py"), log],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
if not wait_for("Orca", lambda: os.path.exists(log) and "Screen reader on." in spoken(), 30):
    print("SKIP: Orca did not start speaking")
    orca.kill()
    sys.exit(77)

process = start(game, os.path.join(work, "game"))
try:
    check("the help window opens at start", wait_for("help", lambda: dialog_name() == "Help"))
    key("Return")
    check("Enter closes the help window", wait_for("no dialog", lambda: dialog() is None))
    key("d")
    key("a")
    check("the letters move the cursor while Orca runs: back on E5",
          place(focused_cell()[1]) == "E5")

    # Select a ball and let go of it again.
    move = one_hop_move()
    ball, free = move
    colour = cells()[ball][0].rsplit(", ", 1)[0]
    check("the cursor walks to a ball by the letters", walk_cursor_to(ball, LETTERS))
    listener = Listener()
    key("space")
    check("selecting is spoken: " + colour + " selected",
          listener.heard("^notification " + colour + " selected") is not None)
    listener = Listener()
    key("Escape")
    check("Escape lets go of it, and that is spoken",
          listener.heard("^notification " + colour + " let go") is not None)

    # Moves until one clears a shape: a move that clears when there is one.
    cleared = None
    for turn in range(40):
        if dialog_name() == "Save your score":
            break
        move = clearing_move() or one_hop_move()
        if move is None:
            break
        ball, free = move
        colour = cells()[ball][0].rsplit(", ", 1)[0]
        destination = place(cells()[free][0])
        listener = Listener()
        play_move(ball, free, LETTERS)
        if turn == 0:
            check("the move is spoken: " + colour + " moved to " + destination,
                  listener.heard("^notification " + colour + " moved to " + destination + r"\.")
                  is not None)
            print("Orca, one whole move:", listener.said(), flush=True)
        cleared = listener.heard(r" cleared, \d+ points?, score \d+", 2)
        if cleared:
            print("Orca, one clear:", listener.said(), flush=True)
            break
        check("new balls are spoken with their places",
              listener.heard(r"^notification \d+ new balls?: [A-Za-z ]+ [A-I]\d") is not None
              or dialog_name() == "Save your score")
    check("a clearing is spoken with its points and the score", cleared is not None)

    # An option changed is spoken.
    key("ctrl+p")
    check("ctrl+p opens Options", wait_for("options", lambda: dialog_name() == "Options"))
    listener = Listener()
    key("Tab")
    key("space")
    check("Sound Off is spoken", listener.heard("^notification Sound Off") is not None)
    key("Escape")
    check("Escape closes Options", wait_for("closed", lambda: dialog() is None))

    # The score table: the focus mark and what Orca names agree.
    listener = Listener()
    key("ctrl+h")
    check("the score table's marked button is spoken as Close",
          listener.heard("^Close push button") is not None)
    check("and never as another window's button",
          not [s for s in listener.said() if s.startswith("Publish push button")])
    key("Escape")
    check("Escape closes the score table", wait_for("closed", lambda: dialog() is None))

    # The rest of the game, to its end; the end and the name field are spoken.
    listener = Listener()
    for _ in range(150):
        if wait_for("the end", lambda: dialog_name() == "Save your score", 0.2):
            break
        move = one_hop_move()
        if move is None:
            continue
        play_move(*move, LETTERS)
    check("the game is played to its end", dialog_name() == "Save your score")
    over = listener.heard(r"^notification Game over, your score is \d+")
    check("the end of the game is spoken with the score", over is not None)
    print("Orca, the end:", over, flush=True)
    check("the name field is spoken as a text field, not a button",
          listener.heard(r"text") is not None and
          not [s for s in listener.said() if re.match("Name push button", s)])
    time.sleep(0.5)  # the field ignores keys for a moment after it shows
    type_text("Kay")
    key("Return")
    check("Enter saves: the window closes", wait_for("saved", lambda: dialog() is None, 10))
    check("the stage is still on the bus", stage() is not None and bool(children(stage())))
finally:
    if process.poll() is None:
        process.kill()
        process.wait()
    orca.terminate()
    try:
        orca.wait(timeout=10)
    except subprocess.TimeoutExpired:
        orca.kill()

print("all screen reader checks passed" if not failures else "%d checks failed" % len(failures))
sys.exit(1 if failures else 0)
