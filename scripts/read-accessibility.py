#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Reads Kervistest's windows through the desktop accessibility bus (AT-SPI),
as a screen reader reads them, while it drives the program by keyboard alone.

Run by scripts/read-accessibility, which starts the program on a virtual
display with a session bus. Prints, for each state, every shown control with
its role, name, description, states, label relation and text. With --orca the
keys' times are written to the file Orca's speech is merged with. The flow
"answers" reads the four options of 40 questions in the order the bus gives
them and fails unless that is their order on screen, top first; it counts how
often the right answer (from data/questions.txt) comes first.
"""

import os
import re

import subprocess
from datetime import datetime
import sys
import time

import pyatspi

SHOWN = pyatspi.STATE_SHOWING
STATES = {
    pyatspi.STATE_FOCUSED: "focused",
    pyatspi.STATE_CHECKED: "checked",
    pyatspi.STATE_READ_ONLY: "read-only",
}

key_log = open(sys.argv[2], "w") if len(sys.argv) > 2 else None
# A screen reader answers every key before the program takes it: with one
# listening, the keys of the 74 questions come no quicker than it answers.
QUICK_PAUSE = float(sys.argv[3]) if len(sys.argv) > 3 else 0.15


def application(name, timeout=30):
    end = time.time() + timeout
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    sys.exit("read-accessibility: %s never came onto the accessibility bus" % name)


def shown_window(app, title, timeout=10):
    end = time.time() + timeout
    while time.time() < end:
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is not None and window.name == title and window.getState().contains(SHOWN):
                return window
        time.sleep(0.1)
    sys.exit("read-accessibility: the window %r is not shown" % title)


def focus(title):
    # There is no window manager on the virtual display: give the window the
    # keyboard as one would.
    subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title,
                    "windowfocus", "--sync"], check=True, stdout=subprocess.DEVNULL)
    time.sleep(0.3)


def key(*keys, pause=0.4):
    for name in keys:
        if key_log:
            key_log.write("%s %s\n" % (datetime.now().strftime("%H:%M:%S.%f"), name))
            key_log.flush()
        subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)
        time.sleep(pause)


def describe(obj):
    parts = ['%s "%s"' % (obj.getRoleName(), obj.name)]
    if obj.description:
        parts.append('description "%s"' % obj.description)
    state = obj.getState()
    flags = [word for flag, word in STATES.items() if state.contains(flag)]
    if flags:
        parts.append("[%s]" % ", ".join(flags))
    for relation in obj.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            labels = [relation.getTarget(i).name for i in range(relation.getNTargets())]
            parts.append("labelled by %s" % ", ".join('"%s"' % label for label in labels))
    if "Text" in pyatspi.listInterfaces(obj):
        text = obj.queryText()
        content = text.getText(0, text.characterCount).replace("\u2029", " / ").strip()
        if content and content != obj.name:
            parts.append('text "%s"' % (content if len(content) <= 90 else content[:87] + "..."))
    return "  ".join(parts)


def read(app, title, state):
    window = shown_window(app, title)
    time.sleep(0.3)
    print("== %s: %s" % (title, state))
    print("   " + describe(window))
    for i in range(window.childCount):
        child = window.getChildAtIndex(i)
        if child is not None and child.getState().contains(SHOWN):
            print("      " + describe(child))
    print()


def testee(app):
    focus("Вход")
    read(app, "Вход", "at start")
    key("Return")  # "Вход"
    focus("Тестирование от Кервис")
    read(app, "Тестирование от Кервис", "the introduction")
    key("space")  # "Начать тестирование"
    read(app, "Тестирование от Кервис", "question 1, the focus on the top option")
    key("Down", "Tab", "Return")
    read(app, "Тестирование от Кервис", "question 2, after Down, Tab and Return")
    key("shift+Tab", "Tab")  # back to the page and on to the answers again
    for _ in range(74):
        key("Tab", "space", pause=QUICK_PAUSE)
    time.sleep(1)
    read(app, "Тестирование от Кервис", "the summary, the focus on \"Скопировать\"")
    key("shift+Tab", "shift+Tab", "Tab", "Tab", "space")  # the code, the page, "Скопировать"
    read(app, "Тестирование от Кервис", "after \"Скопировать\"")


def curator(app):
    focus("Вход")
    key("ctrl+shift+g")
    focus("Генератор паролей")
    read(app, "Генератор паролей", "as opened")
    key("Tab", "Tab", "Return")  # "Получить" with no nick: the error box
    focus("Kervistest")
    read(app, "Kervistest", "the error box")
    key("Return")
    focus("Генератор паролей")
    key("shift+Tab", "shift+Tab")
    key("a", "b", "c", "Tab", "Tab", "Tab", "Down", "shift+Tab", "Return")
    read(app, "Генератор паролей", "nick abc, day 2, after \"Получить\"")
    for _ in range(7):  # the lists, the year and "Логин" lie between
        key("Tab")
    key("Return")  # "Тест"
    focus("Тестирование от Кервис")
    key("ctrl+shift+l")
    read(app, "Тестирование от Кервис", "the code field and the curator check")


def plain(text):
    return re.sub(r"\s+", " ", re.sub(r"<[^>]*>", " ", text)).strip()


def answers(app):
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    with open(os.path.join(root, "data", "questions.txt"), encoding="utf-8-sig") as bank_file:
        bank = bank_file.read().splitlines()
    right_by_question = {plain(bank[5 * k]): bank[5 * k + 1] for k in range(75)}
    focus("Вход")
    key("Return")
    focus("Тестирование от Кервис")
    key("space")
    questions = 40
    in_screen_order = 0
    right_first = 0
    for number in range(1, questions + 1):
        window = shown_window(app, "Тестирование от Кервис")
        time.sleep(0.3)
        options = []
        question = None
        for i in range(window.childCount):
            child = window.getChildAtIndex(i)
            if child is None or not child.getState().contains(SHOWN):
                continue
            if child.getRole() == pyatspi.ROLE_RADIO_BUTTON:
                top = child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y
                options.append((child.name, top, child.getIndexInParent()))
            elif "Text" in pyatspi.listInterfaces(child) and child.name.startswith("Вопрос"):
                text = child.queryText()
                question = plain(text.getText(0, text.characterCount))
        right = right_by_question.get(question)
        tops = [top for _, top, _ in options]
        ordered = len(options) == 4 and tops == sorted(tops)
        in_screen_order += ordered
        first_is_right = bool(options) and options[0][0] == right
        right_first += first_is_right
        if right is None:
            sys.exit("read-accessibility: question %d is not in the bank: %r" % (number, question))
        print("question %2d: read %s%s%s" % (
            number, " | ".join(name[:24] for name, _, _ in options),
            "" if ordered else "  NOT IN SCREEN ORDER",
            "  (right answer first)" if first_is_right else ""))
        key("Tab", "space", pause=QUICK_PAUSE)  # "продолжить"
    print("%d of %d questions read in screen order; the right answer read first in %d "
          "(chance: about %d)" % (in_screen_order, questions, right_first, questions // 4))
    if in_screen_order != questions:
        sys.exit(1)


{"testee": testee, "curator": curator, "answers": answers}[sys.argv[1]](application("Kervistest"))
