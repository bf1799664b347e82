"""The keyboard-only session of keyboard_e2e_test.sh: keys go in through xdotool,
what the game shows comes back through AT-SPI. Exit status 0 when every check
passed, 77 when the accessibility bus never showed the game."""

import subprocess
import sys
import time

from game_on_bus import (cell_name, cells, check, children, dialog, dialog_name, failures,
                         find_app, focused_cell, focused_dialog_item, geometry, key,
                         neighbours, play_until_the_game_ends, stage, start, type_text,
                         wait_for, walk_cursor_to)
import game_on_bus

game, work = sys.argv[1], sys.argv[2]

process = start(game, work)
try:
    # The help window is open at start; Enter is its Play.
    check("the help window opens at start", wait_for("help", lambda: dialog_name() == "Help"))
    key("Return")
    check("Enter closes the help window", wait_for("no dialog", lambda: dialog() is None))

    # A move by the keys: the cursor to a ball, Space, to a free neighbour, Enter.
    key("Right")
    key("Left")
    check("the cursor starts on the centre cell, E5",
          focused_cell() is not None and focused_cell()[1].endswith(", E5"))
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
        # New balls may take the emptied cell before a slow reader sees it empty;
        # the ball standing on the free cell shows the move as well.
        moved = wait_for("the move", lambda: cell_name(ball).startswith("Empty") or
                         cell_name(free).startswith(colour), 8)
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
    type_text("Kay")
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
    subprocess.run(["xdotool", "windowfocus", "--sync", game_on_bus.window_id], check=True)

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
