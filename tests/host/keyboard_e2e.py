"""The keyboard-only session of keyboard_e2e_test.sh: keys go in through xdotool,
what the game shows comes back through AT-SPI. Exit status 0 when every check
passed, 77 when the accessibility bus never showed the game."""

import math
import os
import subprocess
import sys
import time

import pyatspi

game, work = sys.argv[1], sys.argv[2]
failures = []


def check(what, ok):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def key(*names, last=False, pause=0.4):
    # The last key may end the game before its release reaches the window.
    subprocess.run(["xdotool", "key", "--window", window_id, *names], check=not last,
                   stderr=subprocess.DEVNULL if last else None)
    time.sleep(pause)


def wait_for(what, probe, seconds=5):
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = probe()
        if value:
            return value
        time.sleep(0.1)
    return probe()


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == os.path.basename(game):
            return app
    return None


def children(node):
    return [c for c in node if c is not None]


def stage():
    app = find_app()
    if app is None:
        return None
    for frame in children(app):
        if frame.name == "HexHive":
            for child in children(frame):
                if child.name == "Game":
                    return child
    return None


def dialog():
    found = [c for c in children(stage()) if c.getRoleName() == "dialog"]
    return found[0] if found else None


def dialog_name():
    d = dialog()
    return d.name if d is not None else None


def board():
    return [c for c in children(stage()) if c.getRoleName() == "table"][0]


centres = {}


def cells():
    """Every cell: its name, whether it is focused, and the centre of its extents
    (read once: the window stays put while the board is played)."""
    out = []
    for index, cell in enumerate(children(board())):
        if index not in centres:
            box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            centres[index] = (box.x + box.width / 2, box.y + box.height / 2)
        focused = cell.getState().contains(pyatspi.STATE_FOCUSED)
        out.append((cell.name, focused, centres[index]))
    return out


def cell_name(index):
    """One cell's name, read alone: quick enough to catch a cell emptied for the
    short while before the supply may put a new ball on it."""
    return board().getChildAtIndex(index).name


def focused_cell():
    for index, (name, focused, centre) in enumerate(cells()):
        if focused:
            return index, name, centre
    return None


# The six hex directions on the numeric keypad, with the screen direction each goes.
KEYPAD = {
    "KP_6": (1, 0), "KP_4": (-1, 0),
    "KP_9": (0.5, -0.866), "KP_7": (-0.5, -0.866),
    "KP_3": (0.5, 0.866), "KP_1": (-0.5, 0.866),
}


def walk_cursor_to(target):
    for _ in range(12):
        index, _, at = focused_cell()
        if index == target:
            return True
        goal = cells()[target][2]
        dx, dy = goal[0] - at[0], goal[1] - at[1]
        best = max(KEYPAD, key=lambda k: KEYPAD[k][0] * dx + KEYPAD[k][1] * dy)
        key(best, pause=0)
        wait_for("the cursor", lambda: focused_cell()[0] != index, 2)
    return focused_cell()[0] == target


def neighbours(index, all_cells):
    """Cells whose centres lie one cell's width away."""
    x, y = all_cells[index][2]
    width = min(math.dist(all_cells[index][2], c[2]) for i, c in enumerate(all_cells) if i != index)
    return [i for i, c in enumerate(all_cells)
            if i != index and math.dist((x, y), c[2]) < width * 1.2]


def one_hop_move():
    """The ball nearest the cursor that has a free neighbour, and that neighbour."""
    all_cells = cells()
    here = focused_cell()[2]
    moves = []
    for index, (name, _, centre) in enumerate(all_cells):
        if name.startswith("Empty"):
            continue
        free = [n for n in neighbours(index, all_cells) if all_cells[n][0].startswith("Empty")]
        if free:
            moves.append((math.dist(here, centre), index, free[0]))
    return min(moves)[1:] if moves else None


def play_until_the_game_ends(most_moves=120):
    """One-hop moves by the keys until the score save window opens."""
    for _ in range(most_moves):
        if dialog_name() == "Save your score":
            return True
        move = one_hop_move()
        if move is None:
            return bool(wait_for("the end", lambda: dialog_name() == "Save your score"))
        ball, free = move
        if not walk_cursor_to(ball):
            return False
        key("space", pause=0.1)
        if not walk_cursor_to(free):
            return False
        key("Return", pause=0)
        # Landed, or cleared at once; then the new balls.
        wait_for("the move", lambda: dialog() is not None or
                 (cells()[ball][0].startswith("Empty") and
                  not cells()[free][0].startswith("Empty")), 1.5)
        time.sleep(0.2)
    return bool(wait_for("the end", lambda: dialog_name() == "Save your score"))


def focused_dialog_item():
    for child in children(dialog()):
        if child.getState().contains(pyatspi.STATE_FOCUSED):
            return child.getRoleName(), child.name
    return None


def geometry():
    text = subprocess.run(["xwininfo", "-id", window_id], capture_output=True, text=True).stdout
    values = {}
    for line in text.splitlines():
        line = line.strip()
        for label in ("Width:", "Height:"):
            if line.startswith(label):
                values[label] = int(line.split()[1])
    return values.get("Width:"), values.get("Height:")


env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
process = subprocess.Popen([game], cwd=work, env=env)
try:
    window_id = subprocess.run(
        ["xdotool", "search", "--sync", "--onlyvisible", "--name", "^HexHive$"],
        capture_output=True, text=True, timeout=30).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=True)
    if wait_for("the game on the bus", stage, 10) is None:
        print("SKIP: the game never appeared on the accessibility bus")
        sys.exit(77)

    # The help window is open at start; Enter is its Play.
    check("the help window opens at start", wait_for("help", lambda: dialog_name() == "Help"))
    key("Return")
    check("Enter closes the help window", wait_for("no dialog", lambda: dialog() is None))

    # A move by the keys: the cursor to a ball, Space, to a free neighbour, Enter.
    key("Right")
    key("Left")
    check("the cursor starts on the centre cell, row 5, column 5",
          focused_cell() is not None and focused_cell()[1].endswith("row 5, column 5"))
    all_cells = cells()
    move = None
    for index, (name, _, _) in enumerate(all_cells):
        if name.startswith("Empty"):
            continue
        free = [n for n in neighbours(index, all_cells) if all_cells[n][0].startswith("Empty")]
        if free:
            move = (index, free[0], name.split(",")[0])
            break
    check("a ball with a free neighbour", move is not None)
    if move is not None:
        ball, free, colour = move
        check("the cursor walks to the ball", walk_cursor_to(ball))
        key("space")
        check("the cursor walks to the free cell", walk_cursor_to(free))
        key("Return")
        # Read the one cell: reading all 61 takes long enough that the new balls
        # that follow the move may already stand there, one of them perhaps here.
        moved = wait_for("the move", lambda: cell_name(ball).startswith("Empty"), 8)
        check("the ball has left its cell", bool(moved))
        time.sleep(1)
        landed = cells()[free][0]
        # Unless the move cleared a shape, the ball now stands on the free cell.
        check("the ball stands on the free cell (" + landed + ")",
              landed.startswith(colour) or landed.startswith("Empty"))

    # Every window by its shortcut, closed by Escape; its name as the dialog's.
    for shortcut, name in (("ctrl+h", "Best results"), ("ctrl+p", "Options"),
                           ("F1", "Help"), ("ctrl+q", "Exit")):
        key(shortcut)
        check(shortcut + " opens " + name, wait_for(name, lambda: dialog_name() == name))
        key("Escape")
        check("Escape closes " + name, wait_for("closed", lambda: dialog() is None))

    # Options: Tab to the level line, Space steps it, Enter is Ok and refreshes the display.
    key("ctrl+p")
    key("Tab")
    key("Tab")
    key("space")
    check("Space steps the focused level line",
          wait_for("expert", lambda: any(c.name == "Level Expert" for c in children(dialog()))))
    key("Return")
    check("Enter is Ok: the level display reads Level Expert",
          wait_for("level", lambda: any(c.name == "Level Expert" for c in children(stage()))))

    # The score save window: the game played to its end by the keys, a name typed,
    # Tab round Ok and Cancel back to the name field, Enter is Ok and saves.
    check("the game is played to its end by the keys", play_until_the_game_ends())
    check("the score save window has the name field focused",
          wait_for("field", lambda: (focused_dialog_item() or ("",))[0] == "text"))
    # The field ignores keys for a moment after it shows: those are the game's.
    time.sleep(0.5)
    subprocess.run(["xdotool", "type", "--window", window_id, "Kay"], check=True)
    time.sleep(0.4)
    for expected in ("Ok", "Cancel"):
        key("Tab")
        check("Tab marks " + expected,
              wait_for(expected, lambda: (focused_dialog_item() or ("", ""))[1] == expected))
    key("Tab")
    check("Tab comes back to the name field",
          wait_for("field", lambda: (focused_dialog_item() or ("",))[0] == "text"))
    key("Return")
    check("Enter in the name field is Ok: the window closes",
          wait_for("saved", lambda: dialog() is None))
    key("ctrl+h")
    check("the score table shows the name typed before the Tabs",
          wait_for("Kay", lambda: any(" Kay " in c.name for c in children(dialog() or []))))
    key("Escape")

    # The context menu by Shift+F10, its Keys item, closed by Escape.
    # The menu itself is not on the bus as a window; the key list it opens is.
    key("shift+F10")
    key("Up")  # the last item: Keys
    key("Return")
    keys_window = wait_for("keys", lambda: [c for c in children(find_app()) if c.name == "Keys"])
    check("Shift+F10, then Keys, shows the key list", bool(keys_window))
    key("Escape")
    check("Escape closes the key list",
          wait_for("gone", lambda: not [c for c in children(find_app()) if c.name == "Keys"]))
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=True)

    # F11 toggles the size.
    large = geometry()
    key("F11")
    small = wait_for("small", lambda: geometry() if geometry() != large else None)
    check("F11 makes the window small", small is not None and small[0] < large[0])
    key("F11")
    check("F11 again makes it large", wait_for("large", lambda: geometry() == large))

    # Ctrl+Q opens the exit window; Enter is its Ok and the game ends with status 0.
    key("ctrl+q")
    check("ctrl+q opens Exit", wait_for("exit", lambda: dialog_name() == "Exit"))
    key("Return", last=True)
    try:
        status = process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        status = None
    check("Enter on the exit window ends the game with status 0", status == 0)
finally:
    if process.poll() is None:
        process.kill()
        process.wait()

print("all keyboard checks passed" if not failures else "%d checks failed" % len(failures))
sys.exit(1 if failures else 0)
