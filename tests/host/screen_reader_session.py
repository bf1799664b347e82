"""The session of screen_reader_test.sh: Orca runs, the game is played, and what
Orca spoke is read back from its debug log and set against what the game shows
on the accessibility bus: the first start, the help, a game of fifty moves and
more (every selection, move, arrival of new balls and clearing heard once, in
order), the focus at each Tab of each window, the score save window with a
typed name and its outcome, and the key table with a refused and a taken key.
Usage: screen_reader_session.py GAME HEXHIVE-RULES WORK"""

import os
import re
import subprocess
import sys

import pyatspi

from game_on_bus import (LETTERS, cells, check, children, dialog, dialog_name, failures,
                         find_app, focused_cell, focused_dialog_item, key, one_hop_move, place,
                         stage, start, type_text, wait_for, walk_cursor_to)

game, rules, work = sys.argv[1], sys.argv[2], sys.argv[3]
here = os.path.dirname(os.path.abspath(__file__))
log = os.path.join(work, "orca.log")

COLOURS = ["Blue", "Red", "Green", "Maroon", "Violet", "Orange", "Light blue", "Yellow",
           "Black"]
NAMES = dict(line.split()[::-1] for line in
             subprocess.run([rules, "names"], capture_output=True, text=True,
                            check=True).stdout.splitlines())
MOVES = 50


SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\w+)?\s*(?:\{.*\})?\s*$")


def spoken():
    """Everything Orca has spoken so far, in order; the words may hold quotes,
    and the voice may follow them."""
    out = []
    with open(log, encoding="utf-8", errors="replace") as f:
        for line in f:
            found = SPEECH.search(line)
            if found:
                out.append(found.group(1))
    return out


def notifications(said):
    """The words of the notifications among what was said, without the stop
    Orca puts at the end."""
    return [s[len("notification "):].rstrip(".") for s in said
            if s.startswith("notification ")]


def sentences(said):
    """The game's events among the notifications, one sentence each."""
    out = []
    for text in notifications(said):
        out += [s.rstrip(".") for s in re.split(r"\. (?=[A-Z0-9])", text) if s]
    return out


class Listener:
    """What Orca says from now on."""

    def __init__(self):
        self.start = len(spoken())

    def said(self):
        return spoken()[self.start:]

    def heard(self, pattern, seconds=10):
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


def board_children():
    return [c for c in children(stage()) if c.getRoleName() == "list"][0]


def press_cell(index):
    """The cell's press action, as a screen reader's user may run it."""
    cell = board_children().getChildAtIndex(index)
    cell.queryAction().doAction(0)


def colour_at(where):
    name = [n for n, _, _ in cells() if place(n) == where][0]
    return name.rsplit(", ", 1)[0]


def check_arrival(sentence):
    """Each new ball named stands where it is said to, or was cleared at once."""
    balls = re.match(r"\d+ new balls?: (.*)", sentence).group(1).split(", ")
    return all(colour_at(b.rsplit(" ", 1)[1]) in (b.rsplit(" ", 1)[0] + " ball", "Empty")
               for b in balls)


def check_clear(sentence):
    """The cells a clearing names are empty now."""
    places = re.findall(r"\b([A-I]\d)\b", sentence.split(", score")[0])
    return bool(places) and all(colour_at(p) == "Empty" for p in places
                                if "around" not in sentence or "centre" in sentence)


def one_move(ball, free, moves_heard):
    """Plays one move by the cells' press actions and checks what was heard:
    selected, moved, then the new balls or the clearing, each once, in order."""
    colour = cells()[ball][0].rsplit(", ", 1)[0]
    destination = place(cells()[free][0])
    listener = Listener()
    press_cell(ball)
    if not wait_for("selected", lambda: colour + " selected" in sentences(listener.said()), 10):
        return check("selecting %s is heard" % colour, False)
    press_cell(free)
    moved = colour + " moved to " + destination

    def complete():
        heard = sentences(listener.said())
        if moved not in heard:
            return None
        after = heard[heard.index(moved) + 1:]
        if any(re.match(r"\d+ new balls?: ", s) or " cleared " in s for s in after):
            return heard
        return None
    heard = wait_for("the move heard", complete, 15)
    if heard is None:
        return check("move %d: %s, then its outcome, is heard (heard %r)"
                     % (moves_heard + 1, moved, sentences(listener.said())), False)
    # A game over may follow after the board check; it is the end, not this move.
    events = [s for s in heard if not s.startswith("Game over")]
    ok = len(events) >= 3 and events[0] == colour + " selected" and events[1] == moved
    rest = events[2:]
    arrivals = [s for s in rest if re.match(r"\d+ new balls?: ", s)]
    clears = [s for s in rest if " cleared " in s]
    ok = ok and len(arrivals) <= 1 and len(arrivals) + len(clears) == len(rest)
    ok = ok and (not arrivals or rest[0] == arrivals[0])
    ok = ok and all(check_clear(s) for s in clears) and all(check_arrival(s) for s in arrivals)
    ok = ok and len(set(events)) == len(events)
    return check("move %d heard once, in order: %s" % (moves_heard + 1, " | ".join(events)), ok)


def focus_matches_speech(what, listener):
    """The object the bus shows focused is the one Orca named last (Orca's echo
    of a key aside)."""
    focused = wait_for("focus", focused_dialog_item, 5)

    def words():
        return [s for s in listener.said()
                if not s.startswith("notification ") and not s.endswith(" ")]
    if focused is not None:
        wait_for("speech", lambda: any(s.startswith(focused[1]) for s in words()), 10)
    # The last of the window's items Orca named (its description may follow).
    names = [c.name for c in children(dialog() or [])
             if c.getRoleName() in ("push button", "text")]
    named = [s for s in words() if any(s.startswith(n) for n in names if n)]
    last = named[-1] if named else ""
    return check("%s: %s focused, and Orca names %r" % (what, focused, last),
                 focused is not None and last.startswith(focused[1]))


def tab_matches_speech(window, rounds=3):
    """At each Tab, what the bus shows focused is what Orca says."""
    for _ in range(rounds):
        listener = Listener()
        key("Tab")
        focus_matches_speech(window + ", Tab", listener)


orca_errors = open(os.path.join(work, "orca.err"), "w")
orca = subprocess.Popen(["/usr/bin/python3", os.path.join(here, "orca_logged.py"), log],
                        stdout=orca_errors, stderr=orca_errors)
if not wait_for("Orca", lambda: os.path.exists(log) and "Screen reader on." in spoken(), 60):
    print("SKIP: Orca did not start speaking")
    with open(os.path.join(work, "orca.err")) as f:
        print(f.read()[-2000:])
    orca.kill()
    sys.exit(77)

process = start(game, os.path.join(work, "game"))
try:
    # The first start: what the game is, how to play by keys, the first balls.
    first = Listener()
    check("the help window opens at start", wait_for("help", lambda: dialog_name() == "Help"))
    welcome = first.heard(r"^notification Welcome to HexHive\.", 20)
    welcome = welcome.rstrip(".") if welcome else None  # Orca ends what it says with a stop
    check("the first start is heard: welcome, what a move is, the keys and the balls",
          welcome is not None and "A move: pick a ball, then a free cell" in welcome
          and "Space picks the ball" in welcome
          and re.search(r"10 new balls: ([A-Za-z ]+ [A-I]\d(, )?){10}$", welcome) is not None)
    if welcome:
        named = re.search(r"10 new balls: (.*)$", welcome).group(1).split(", ")
        check("the balls heard are the balls on the board",
              all(colour_at(b.rsplit(" ", 1)[1]) == b.rsplit(" ", 1)[0] + " ball"
                  for b in named))
    help_dialog = dialog()
    description = help_dialog.description if help_dialog is not None else ""
    check("the help's description tells the shapes with their points and the keys",
          "a line of five, 4" in description and "a ring of six around a ball, 32" in description
          and "Q W A D Z X" in description)
    points = [c.name for c in children(help_dialog)]
    check("the chart of points has names",
          "Line of nine: 256 points" in points
          and "Star or diamond of four balls: 2 points" in points)
    key("Return")
    check("Enter closes the help window", wait_for("no dialog", lambda: dialog() is None))
    listener = Listener()
    key("F1")
    check("F1 opens the help, and it is heard",
          listener.heard(r"^notification HexHive is a puzzle game.*Press Enter to play")
          is not None)
    key("Escape")
    check("Escape closes the help", wait_for("closed", lambda: dialog() is None))

    # One move by the letters, as a player beside a screen reader makes it.
    key("d")
    key("a")
    check("the letters move the cursor while Orca runs: back on E5",
          place(focused_cell()[1]) == "E5")
    move = one_hop_move()
    ball, free = move
    colour = cells()[ball][0].rsplit(", ", 1)[0]
    check("the cursor walks to a ball by the letters", walk_cursor_to(ball, LETTERS))
    listener = Listener()
    key("space")
    check("selecting by Space is heard", listener.heard("^notification " + colour + " selected")
          is not None)
    listener = Listener()
    key("Escape")
    check("Escape lets go of it, and that is heard",
          listener.heard("^notification " + colour + " let go") is not None)

    # The options: focus and speech agree at each Tab; a change is heard.
    key("ctrl+p")
    check("ctrl+p opens Options", wait_for("options", lambda: dialog_name() == "Options"))
    tab_matches_speech("Options", rounds=4)
    key("Escape")
    check("Escape closes Options", wait_for("closed", lambda: dialog() is None))

    # Fifty moves and more, to the end of a game and on into the next.
    moves = 0
    last_move = Listener()
    clears = 0
    saved = False
    while moves < MOVES or not saved:
        if dialog_name() == "Save your score":
            # The save window by ear, from the move that ended the game.
            listener = last_move
            field = wait_for("field", lambda: focused_dialog_item()
                             if (focused_dialog_item() or ("",))[0] == "text" else None, 10)
            check("the name field has the focus, as an editable text", field is not None)
            check("Orca names the field as a text field",
                  listener.heard(r"^(Save your score.*)?Your name") is not None)
            wait_for("settled", lambda: False, 0.6)  # the field ignores keys as it shows
            key("ctrl+a")
            type_text("Kay")
            found = [c for c in children(dialog()) if c.getRoleName() == "text"]
            text = found[0].queryText() if found else None
            check("the field's text interface holds what was typed, caret after it",
                  text is not None and wait_for("Kay", lambda: text.getText(0, -1) == "Kay")
                  and text.caretOffset == 3)
            check("the field is editable",
                  bool(found) and found[0].getState().contains(pyatspi.STATE_EDITABLE))
            tab_matches_speech("Save your score", rounds=3)  # Ok, Cancel, back to the field
            score = re.search(r"\d+", [c.name for c in children(dialog())
                                       if c.name.startswith("Your score is")][0]).group(0)
            listener = Listener()
            key("Return")
            outcome = listener.heard(r"^notification Saved: ")
            check("the outcome is heard: " + str(outcome),
                  outcome is not None
                  and re.match(r"notification Saved: Kay, %s, number 1 at level Novice" % score,
                               outcome) is not None)
            check("the window goes and a new game is heard",
                  wait_for("closed", lambda: dialog() is None, 10) is not None
                  and listener.heard(r"New game\. 10 new balls: ") is not None)
            saved = True
            # The score table with this one result: focus and speech agree.
            listener = Listener()
            key("ctrl+h")
            check("ctrl+h opens the score table",
                  wait_for("table", lambda: dialog_name() == "Best results"))
            check("the row is there", wait_for("row", lambda: any(
                " Kay " in c.name for c in children(dialog() or [])), 10))
            focus_matches_speech("Best results, as it opens", listener)
            tab_matches_speech("Best results", rounds=2)
            key("Escape")
            check("Escape closes the score table", wait_for("closed", lambda: dialog() is None))
            continue
        # Clearings while the fifty moves are played; after them, to the end.
        move = (clearing_move() if moves < MOVES else None) or one_hop_move()
        if move is None:
            wait_for("the end", lambda: dialog_name() == "Save your score", 5)
            continue
        last_move = Listener()
        if not one_move(*move, moves):
            break
        moves += 1
        clears += any(" cleared " in s for s in sentences(spoken()[-6:]))
    check("%d moves heard, at least %d, with clearings among them" % (moves, MOVES),
          moves >= MOVES and clears > 0)
    heard_moves = [s for s in sentences(spoken()) if " moved to " in s]
    check("as many moves heard as made: %d" % len(heard_moves), len(heard_moves) == moves)

    # The key table by ear: the menu, Tab to the buttons, a refusal and a change.
    subprocess.run(["xdotool", "windowfocus", "--sync", __import__("game_on_bus").window_id])
    listener = Listener()
    key("shift+F10")
    check("the menu is heard as it opens", listener.heard(r"^New( menu item)?") is not None)
    key("Up")  # the last item: Keys
    key("Return")
    keys_window = wait_for("keys", lambda: [c for c in children(find_app()) if c.name == "Keys"])
    check("the key table opens, and its table is heard with how to use it",
          bool(keys_window) and listener.heard(r"^Up and Down choose a command") is not None)
    # Tab goes round the buttons, each heard with its shortcut.
    listener = Listener()
    for _ in range(3):
        key("Tab")
    wait_for("buttons", lambda: len([w for w in listener.said() if "push button" in w]) >= 3, 10)
    said = listener.said()
    shortcuts = {"Change key": "Alt+C", "Restore defaults": "Alt+R", "Close": "Escape"}
    heard = {name for i, w in enumerate(said) for name, short in shortcuts.items()
             if w.startswith(name + " push button")
             and any(x.startswith(short) for x in said[i + 1:i + 3])}
    check("Tab reaches every button of the key table, each heard with its shortcut: %s"
          % sorted(heard), heard == set(shortcuts))
    listener = Listener()
    key("alt+c")
    check("the prompt is heard",
          listener.heard(r"^notification Press the new key for move north-west") is not None)
    listener = Listener()
    key("d")
    check("the refusal is heard",
          listener.heard(r"^notification D is already the key for move east") is not None)
    listener = Listener()
    key("alt+c")
    key("l")
    check("the change is heard",
          listener.heard(r"^notification Move north-west: L") is not None)
    listener = Listener()
    key("alt+r")
    check("restoring the defaults is heard",
          listener.heard(r"^notification Every command has its first keys again") is not None)
    key("Escape")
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
