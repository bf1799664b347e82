"""The real game as a player at the keyboard meets it: keys go in through
xdotool, what the game shows comes back through AT-SPI. Shared by the
keyboard session and the screen reader session."""

import math
import os
import subprocess
import sys
import time

import pyatspi

failures = []
window_id = None
game_name = None


def check(what, ok):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def key(*names, last=False, pause=0.4):
    # The last key may end the game before its release reaches the window.
    subprocess.run(["xdotool", "key", "--window", window_id, *names], check=not last,
                   stderr=subprocess.DEVNULL if last else None)
    time.sleep(pause)


def type_text(text):
    subprocess.run(["xdotool", "type", "--window", window_id, text], check=True)


def wait_for(what, probe, seconds=5):
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = probe()
        if value:
            return value
        time.sleep(0.1)
    return probe()


def start(game, work):
    """Starts the game in `work` and returns its process once its window is up
    and focused; exits with 77 when the game never shows on the bus."""
    global window_id, game_name
    game_name = os.path.basename(game)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    process = subprocess.Popen([game], cwd=work, env=env)
    window_id = subprocess.run(
        ["xdotool", "search", "--sync", "--onlyvisible", "--name", "^HexHive$"],
        capture_output=True, text=True, timeout=30).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=True)
    if wait_for("the game on the bus", stage, 10) is None:
        print("SKIP: the game never appeared on the accessibility bus")
        process.kill()
        sys.exit(77)
    return process


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == game_name:
            return app
    return None


def children(node):
    # The bus may answer for a moment without the node while the game changes it.
    return [c for c in node if c is not None] if node is not None else []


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


def focused_dialog_item():
    for child in children(dialog() or []):
        if child.getState().contains(pyatspi.STATE_FOCUSED):
            return child.getRoleName(), child.name
    return None


def board():
    # Read while the stage's children change (a window or a notification comes or
    # goes), the list may be missed once; it is there again a moment later.
    def find():
        return [c for c in children(stage()) if c.getRoleName() == "list"]
    return wait_for("the board", find, 3)[0]


centres = {}


def cells():
    """Every cell: its name ("Red ball, E5"), whether it is focused, and the centre
    of its extents (read once: the window stays put while the board is played)."""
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


def place(name):
    """The cell's place in a cell's name: "E5" of "Red ball, E5"."""
    return name.rsplit(", ", 1)[1]


def focused_cell():
    """The cursor's cell; while a window closes no cell has the focus for a moment."""
    def find():
        for index, (name, focused, centre) in enumerate(cells()):
            if focused:
                return index, name, centre
        return None
    return wait_for("the cursor's cell", find, 3)


# The six hex directions with the screen direction each goes: on the numeric
# keypad, and on the letters a player reaches beside a screen reader.
KEYPAD = {
    "KP_6": (1, 0), "KP_4": (-1, 0),
    "KP_9": (0.5, -0.866), "KP_7": (-0.5, -0.866),
    "KP_3": (0.5, 0.866), "KP_1": (-0.5, 0.866),
}
LETTERS = {
    "d": (1, 0), "a": (-1, 0),
    "w": (0.5, -0.866), "q": (-0.5, -0.866),
    "x": (0.5, 0.866), "z": (-0.5, 0.866),
}


def walk_cursor_to(target, keys=KEYPAD):
    for _ in range(12):
        index, _, at = focused_cell()
        if index == target:
            return True
        goal = cells()[target][2]
        dx, dy = goal[0] - at[0], goal[1] - at[1]
        best = max(keys, key=lambda k: keys[k][0] * dx + keys[k][1] * dy)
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
    focused = focused_cell()
    if focused is None:
        # The game ended meanwhile: its board check runs once a second, whenever
        # that falls, and the window it opens takes the focus from the cells.
        return None
    here = focused[2]
    moves = []
    for index, (name, _, centre) in enumerate(all_cells):
        if name.startswith("Empty"):
            continue
        free = [n for n in neighbours(index, all_cells) if all_cells[n][0].startswith("Empty")]
        if free:
            moves.append((math.dist(here, centre), index, free[0]))
    return min(moves)[1:] if moves else None


def play_move(ball, free, keys=KEYPAD):
    """Selects the ball, sends it to the free cell, and waits for the move to end."""
    if not walk_cursor_to(ball, keys):
        return False
    key("space", pause=0.1)
    if not walk_cursor_to(free, keys):
        return False
    key("Return", pause=0)
    # Landed, or cleared at once; then the new balls.
    wait_for("the move", lambda: dialog() is not None or
             (cells()[ball][0].startswith("Empty") and
              not cells()[free][0].startswith("Empty")), 1.5)
    time.sleep(0.2)
    return True


def play_until_the_game_ends(most_moves=120):
    """One-hop moves by the keys until the score save window opens."""
    for _ in range(most_moves):
        if dialog_name() == "Save your score":
            return True
        move = one_hop_move()
        if move is None:
            return bool(wait_for("the end", lambda: dialog_name() == "Save your score"))
        if not play_move(*move):
            return False
    return bool(wait_for("the end", lambda: dialog_name() == "Save your score"))


def geometry():
    text = subprocess.run(["xwininfo", "-id", window_id], capture_output=True, text=True).stdout
    values = {}
    for line in text.splitlines():
        line = line.strip()
        for label in ("Width:", "Height:"):
            if line.startswith(label):
                values[label] = int(line.split()[1])
    return values.get("Width:"), values.get("Height:")
