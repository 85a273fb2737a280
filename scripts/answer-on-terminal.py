#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs a command on a pseudo-terminal of its own and answers its prompts.

    answer-on-terminal.py SECONDS PROMPT ANSWER [PROMPT ANSWER...] -- COMMAND...

Waits for each PROMPT to show and for the terminal to stop echoing, as it
does once the command (or Wine's console, which takes the terminal raw)
reads without echo, then types ANSWER and Enter. Writes everything
the command showed to standard output and exits with the command's status;
exits 124 when a prompt does not show or the command does not end within
SECONDS. scripts/test-windows runs the Windows settings command through it
under Wine, whose console takes the terminal as it would a Windows console.
"""

import os
import pty
import select
import signal
import sys
import termios
import time


def main():
    arguments = sys.argv[1:]
    seconds = float(arguments.pop(0))
    split = arguments.index("--")
    pairs, command = arguments[:split], arguments[split + 1:]
    if len(pairs) % 2 or not command:
        sys.exit(__doc__)
    exchanges = list(zip(pairs[0::2], pairs[1::2]))

    child, terminal = pty.fork()
    if child == 0:
        os.execvp(command[0], command)

    deadline = time.monotonic() + seconds
    shown = b""
    searched_from = 0
    ended = False

    def read_some():
        nonlocal shown, ended
        ready, _, _ = select.select([terminal], [], [], 0.2)
        if not ready:
            return
        try:
            data = os.read(terminal, 4096)
        except OSError:
            data = b""
        if data:
            shown += data
        else:
            ended = True

    def give_up(why):
        sys.stdout.buffer.write(shown)
        sys.stdout.flush()
        print(f"\nanswer-on-terminal: {why}", file=sys.stderr)
        os.kill(child, signal.SIGKILL)
        os.waitpid(child, 0)
        sys.exit(124)

    for prompt, answer in exchanges:
        wanted = prompt.encode()
        while shown.find(wanted, searched_from) < 0:
            if ended:
                give_up(f"the command ended before showing {prompt!r}")
            if time.monotonic() > deadline:
                give_up(f"{prompt!r} did not show within {seconds:g} s")
            read_some()
        searched_from = shown.find(wanted, searched_from) + len(wanted)
        # Typed earlier, the answer would be echoed by the terminal itself.
        while termios.tcgetattr(terminal)[3] & termios.ECHO:
            if ended:
                give_up(f"the command ended after showing {prompt!r}")
            if time.monotonic() > deadline:
                give_up(f"the terminal still echoed after {prompt!r}")
            read_some()
        os.write(terminal, answer.encode() + b"\r")
    while not ended:
        if time.monotonic() > deadline:
            give_up(f"the command did not end within {seconds:g} s")
        read_some()
    _, status = os.waitpid(child, 0)
    sys.stdout.buffer.write(shown)
    sys.stdout.flush()
    sys.exit(os.waitstatus_to_exitcode(status))


if __name__ == "__main__":
    main()
