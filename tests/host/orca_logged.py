"""Runs Orca with its debug log written line by line, so that what it said is on
disk at once and however the session ends (Orca buffers the log otherwise).
This Orca serves the test's own accessibility bus alone: it replaces no other
Orca, and the user's own, on their desktop's bus, is no concern of it.
Usage: orca_logged.py LOG"""

import builtins
import runpy
import subprocess
import sys

log = sys.argv[1]
_open = builtins.open
_popen = subprocess.Popen


def line_buffered_open(file, mode="r", *args, **kwargs):
    if file == log and "w" in mode:
        return _open(file, mode, 1, encoding="utf-8")
    return _open(file, mode, *args, **kwargs)


def own_session_popen(args, *rest, **kwargs):
    # Orca looks for other Orcas of the same user anywhere on the machine and
    # refuses to start beside them; those on other buses are none of its business.
    if isinstance(args, str) and args.startswith("pgrep ") and "orca" in args:
        return _popen(["true"], *rest, **kwargs)
    return _popen(args, *rest, **kwargs)


builtins.open = line_buffered_open
subprocess.Popen = own_session_popen
sys.argv = ["orca", "--debug-file=" + log]
runpy.run_path("/usr/bin/orca", run_name="__main__")
