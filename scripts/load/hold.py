#!/usr/bin/env python3
"""Holds many connections open to a server for a while: half of them send one
byte of a request every few seconds and never finish it, half send nothing.
A connection that the server closes is opened again. Prints how many were open
at the end and how many the server closed meanwhile.

usage: hold.py HOST PORT CONNECTIONS SECONDS [TRICKLE_SECONDS]
"""
import errno
import selectors
import socket
import sys
import time


def main():
    host, port = sys.argv[1], int(sys.argv[2])
    wanted, seconds = int(sys.argv[3]), float(sys.argv[4])
    trickle = float(sys.argv[5]) if len(sys.argv) > 5 else 3.0
    request = b"GET /level/2 HTTP/1.1\r\nHost: load\r\nX-Slow: " + b"x" * 4096
    selector = selectors.DefaultSelector()
    conns = {}  # socket -> [slow, bytes sent, next send time]
    closed = 0
    refused = 0

    def open_one(slow):
        nonlocal refused
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setblocking(False)
        err = s.connect_ex((host, port))
        if err not in (0, errno.EINPROGRESS):
            s.close()
            refused += 1
            return
        conns[s] = [slow, 0, time.monotonic() + trickle]
        selector.register(s, selectors.EVENT_READ)

    for i in range(wanted):
        open_one(i % 2 == 0)
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for key, _ in selector.select(timeout=0.2):
            s = key.fileobj
            try:
                data = s.recv(4096)
            except OSError:
                data = b""
            if not data:
                slow = conns.pop(s)[0]
                selector.unregister(s)
                s.close()
                closed += 1
                open_one(slow)
        now = time.monotonic()
        for s, state in list(conns.items()):
            if state[0] and now >= state[2] and state[1] < len(request):
                try:
                    s.send(request[state[1]:state[1] + 1])
                    state[1] += 1
                except OSError:
                    pass
                state[2] = now + trickle
    print(f"held {len(conns)} connections at the end; the server closed {closed}; "
          f"{refused} could not be opened")


if __name__ == "__main__":
    main()
