"""Runs Orca with its debug log written line by line, so that what it said is on
disk at once and however the session ends (Orca buffers the log otherwise).
Usage: orca_logged.py LOG"""

import builtins
import runpy
import sys

log = sys.argv[1]
_open = builtins.open


def line_buffered_open(file, mode="r", *args, **kwargs):
    if file == log and "w" in mode:
        return _open(file, mode, 1, encoding="utf-8")
    return _open(file, mode, *args, **kwargs)


builtins.open = line_buffered_open
sys.argv = ["orca", "--replace", "--debug-file=" + log]
runpy.run_path("/usr/bin/orca", run_name="__main__")
