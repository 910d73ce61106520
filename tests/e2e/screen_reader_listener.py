#!/usr/bin/python3
# A screen reader's view of the real program: a listener on the AT-SPI bus,
# subscribed to the boxes' text changes, caret moves and selection changes,
# while the program is driven by the keyboard (xdotool), the clipboard
# (xclip), its buttons and the reader's own edits.  After each step it checks
# that the program still runs, that the reader heard each change with its
# place and its text, and that the text it rebuilds from what it heard is the
# box's text.
#
# Runs inside a D-Bus session with an X display (screen_reader_hears_edits.sh
# sets both up).  Usage: screen_reader_listener.py PATH_TO_QUORBEL REPORT
# (a file for the results, apart from what the buses print) [PROGRAM_LOG]
import os
import signal
import subprocess
import sys
import time
from dataclasses import dataclass

import pyatspi
from gi.repository import GLib

# Bounds against a hang only: a step ends as soon as the program shows its
# result, however long it took.
kStartLimit = 30
kStepLimit = 30

kLong = "0123456789" * 2000


def Listing(text):
    """What 转换 shows for `text`: its code page 936 bytes in hexadecimal."""
    return "".join("%02X " % b for b in text.encode("gbk"))


@dataclass
class Case:
    name: str
    action: tuple
    # Each box's text and caret once the step is done.
    after: dict
    # What the reader hears, in order: (box, kind, offset, text); the text of
    # a caret move or a selection change is None.
    heard: list


def Ins(box, offset, text):
    return (box, "insert", offset, text)


def Del(box, offset, text):
    return (box, "delete", offset, text)


def Caret(box, offset):
    return (box, "caret", offset, None)


def Sel(box):
    return (box, "selection", 0, None)


T, H = "TEXT", "Hex"
kPasted = "x中文a?b"
# The text once the reader's own edits are done, and its listing.
kEdited = kLong[:8000] + kLong[8400:] + "x中b"
kEditedListing = Listing(kEdited)

# One program runs the rows in order, each from the state the last left.
kCases = [
    Case("typing", ("type", "ab"), {T: ("ab", 2)},
         [Ins(T, 0, "a"), Caret(T, 1), Ins(T, 1, "b"), Caret(T, 2)]),
    Case("Backspace", ("key", "BackSpace"), {T: ("a", 1)},
         [Del(T, 1, "b"), Caret(T, 1)]),
    Case("a selection replaced by typing", ("keys_then_type", ["shift+Left"], "x"), {T: ("x", 1)},
         [Caret(T, 0), Sel(T), Del(T, 0, "a"), Ins(T, 0, "x"), Caret(T, 1), Sel(T)]),
    Case("a paste", ("paste", "中文"), {T: ("x中文", 3)},
         [Ins(T, 1, "中文"), Caret(T, 3)]),
    Case("Enter", ("key", "Return"), {T: ("x中文\n", 4)},
         [Ins(T, 3, "\n"), Caret(T, 4)]),
    Case("Backspace over the line break", ("key", "BackSpace"), {T: ("x中文", 3)},
         [Del(T, 3, "\n"), Caret(T, 3)]),
    # The box holds code page 936: 한 becomes "?" as it is pasted, and the
    # reader hears the text the box holds, once.
    Case("a paste with a character outside the code page", ("paste", "a한b"), {T: (kPasted, 6)},
         [Ins(T, 3, "a?b"), Caret(T, 6)]),
    Case("undo", ("key", "ctrl+z"), {T: ("x中文", 3)},
         [Del(T, 3, "a?b"), Caret(T, 3)]),
    Case("redo", ("key", "ctrl+shift+z"), {T: (kPasted, 6)},
         [Ins(T, 3, "a?b"), Caret(T, 6)]),
    Case("a cut", ("keys", ["Left", "Left", "shift+Left", "shift+Left", "ctrl+x"]), {T: ("x中?b", 2)},
         [Caret(T, 5), Caret(T, 4), Caret(T, 3), Sel(T), Caret(T, 2), Sel(T), Del(T, 2, "文a"), Caret(T, 2),
          Sel(T)]),
    Case("Delete", ("key", "Delete"), {T: ("x中b", 2)},
         [Del(T, 2, "?")]),
    # The view keeps the reader's text in pieces of 8192 characters.
    Case("the reader's own insert, longer than a piece", ("reader_insert", T, 0, kLong),
         {T: (kLong + "x中b", len(kLong))},
         [Ins(T, 0, kLong), Caret(T, len(kLong))]),
    Case("the reader's own removal, across two pieces", ("reader_delete", T, 8000, 8400), {T: (kEdited, 8000)},
         [Del(T, 8000, kLong[8000:8400]), Caret(T, 8000)]),
    Case("转换 fills the Hex box", ("press", "转换"),
         {T: (kEdited, 8000), H: (kEditedListing, len(kEditedListing))},
         [Ins(H, 0, kEditedListing), Caret(H, len(kEditedListing))]),
    Case("Ctrl+A and typing over the whole text", ("keys_then_type", ["ctrl+a"], "z"), {T: ("z", 1)},
         [Caret(T, len(kEdited)), Sel(T), Del(T, 0, kEdited), Ins(T, 0, "z"), Caret(T, 1), Sel(T)]),
    Case("反转 puts the listing back as the text", ("press", "反转"), {T: (kEdited, 0)},
         [Del(T, 0, "z"), Ins(T, 0, kEdited), Caret(T, 0)]),
    # No space in the text: the word before the end is all of it.
    Case("a word removed with Ctrl+Backspace", ("keys", ["ctrl+End", "ctrl+BackSpace"]), {T: ("", 0)},
         [Caret(T, len(kEdited)), Del(T, 0, kEdited), Caret(T, 0)]),
]


class Failure(Exception):
    pass


class Reader:
    """What the listener heard, and the boxes' texts as it rebuilds them."""

    def __init__(self):
        self.heard = []
        self.texts = {}
        self.faults = []

    def On(self, event):
        try:
            box = event.source.name
        except Exception:  # an object gone already
            return
        if box not in (T, H):
            return
        kind = event.type
        if kind.startswith("object:text-changed:insert"):
            offset, text = event.detail1, event.any_data
            old = self.texts.setdefault(box, "")
            if len(text) != event.detail2:
                self.faults.append(f"{box}: insert of {event.detail2} characters with a text of {len(text)}")
            self.texts[box] = old[:offset] + text + old[offset:]
            self.heard.append(Ins(box, offset, text))
        elif kind.startswith("object:text-changed:delete"):
            offset, text = event.detail1, event.any_data
            old = self.texts.setdefault(box, "")
            if old[offset:offset + len(text)] != text:
                self.faults.append(f"{box}: delete at {offset} of {text[:40]!r}, where the reader had "
                                   f"{old[offset:offset + len(text)][:40]!r}")
            self.texts[box] = old[:offset] + old[offset + len(text):]
            self.heard.append(Del(box, offset, text))
        elif kind.startswith("object:text-caret-moved"):
            self.heard.append(Caret(box, event.detail1))
        elif kind.startswith("object:text-selection-changed"):
            self.heard.append(Sel(box))


def Pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def Ended(code):
    if code < 0:
        return f"the program was ended by {signal.Signals(-code).name}"
    return f"the program ended with exit code {code}"


def Wait(what, ready, program, limit):
    """Runs the loop until ready() gives something, the program ends, or the
    limit is reached against a hang."""
    deadline = time.monotonic() + limit
    while True:
        Pump()
        if program.poll() is not None:
            raise Failure(f"{Ended(program.returncode)} while waiting for {what}")
        value = ready()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"no {what} after {limit} s")
        time.sleep(0.05)


def FindBoxes(program):
    """The program's boxes and buttons on the bus, by name."""
    def Find():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is None or app.get_process_id() != program.pid:
                    continue
            except Exception:
                continue
            found = {}
            for name, role in ((T, pyatspi.ROLE_TEXT), (H, pyatspi.ROLE_TEXT), ("转换", pyatspi.ROLE_PUSH_BUTTON),
                               ("反转", pyatspi.ROLE_PUSH_BUTTON)):
                node = pyatspi.utils.findDescendant(app, lambda a, n=name, r=role: a.name == n and a.getRole() == r)
                if node is not None:
                    found[name] = node
            if len(found) == 4:
                return found
        return None
    return Wait("window with its boxes on the accessibility bus", Find, program, kStartLimit)


def State(node):
    text = node.queryText()
    return text.getText(0, -1), text.caretOffset


def Act(action, nodes):
    kind = action[0]
    if kind == "type":
        subprocess.run(["xdotool", "type", "--delay", "80", action[1]], check=True)
    elif kind == "key":
        subprocess.run(["xdotool", "key", action[1]], check=True)
    elif kind == "keys":
        subprocess.run(["xdotool", "key", "--delay", "80", *action[1]], check=True)
    elif kind == "keys_then_type":
        subprocess.run(["xdotool", "key", "--delay", "80", *action[1]], check=True)
        subprocess.run(["xdotool", "type", "--delay", "80", action[2]], check=True)
    elif kind == "paste":
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=action[1].encode(), check=True)
        subprocess.run(["xdotool", "key", "ctrl+v"], check=True)
    elif kind == "reader_insert":
        _, box, offset, text = action
        nodes[box].queryEditableText().insertText(offset, text, len(text))
    elif kind == "reader_delete":
        _, box, start, end = action
        nodes[box].queryEditableText().deleteText(start, end)
    elif kind == "press":
        nodes[action[1]].queryAction().doAction(0)
    else:
        raise ValueError(kind)


def Short(item):
    box, kind, offset, text = item
    if text is not None and len(text) > 24:
        text = f"{text[:10]}…{text[-10:]} ({len(text)})"
    return f"{box} {kind} {offset}" + ("" if text is None else f" {text!r}")


def Run(program_path, log_path):
    reader = Reader()
    pyatspi.Registry.registerEventListener(reader.On, "object:text-changed:insert", "object:text-changed:delete",
                                           "object:text-caret-moved", "object:text-selection-changed")
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    log = open(log_path, "w")
    program = subprocess.Popen([program_path], cwd="/", env=env, stdout=log, stderr=subprocess.STDOUT)
    failures = 0
    try:
        nodes = FindBoxes(program)
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(program.pid), "windowactivate",
                        "--sync"], check=False, timeout=kStartLimit, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        Wait("keyboard focus in the text box", lambda: nodes[T].getState().contains(pyatspi.STATE_FOCUSED),
             program, kStartLimit)
        # What the boxes hold before the first step, and nothing heard yet.
        for box in (T, H):
            reader.texts[box] = State(nodes[box])[0]
        for case in kCases:
            Pump()
            reader.heard.clear()
            reader.faults.clear()
            Act(case.action, nodes)
            # Done once every box shows its result; what the reader was told
            # before that has arrived by then, since the program's signals
            # reach the listener in the order it sends them.
            for box, after in case.after.items():
                try:
                    Wait(f"{Short((box, 'text', after[1], after[0]))} after {case.name}",
                         lambda b=box, a=after: State(nodes[b]) == a, program, kStepLimit)
                except Failure as failure:
                    if program.poll() is not None:
                        raise
                    text, caret = State(nodes[box])
                    raise Failure(f"{failure}; it shows {Short((box, 'text', caret, text))}")
            Pump()
            problems = list(reader.faults)
            if reader.heard != case.heard:
                problems.append("heard:    " + "; ".join(map(Short, reader.heard)))
                problems.append("expected: " + "; ".join(map(Short, case.heard)))
            for box in case.after:
                if reader.texts.get(box) != case.after[box][0]:
                    problems.append(f"{box}: the reader's text is {reader.texts.get(box, '')[:40]!r}, "
                                    f"the box's {case.after[box][0][:40]!r}")
            if problems:
                failures += 1
                print(f"FAIL - {case.name}")
                for problem in problems:
                    print(f"  {problem}")
            else:
                print(f"ok   - {case.name}")
        # Esc ends the program as usual.
        subprocess.run(["xdotool", "key", "Escape"], check=True)
        try:
            code = program.wait(timeout=kStepLimit)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program still runs {kStepLimit} s after Esc")
        if code != 0:
            raise Failure(f"Esc: {Ended(code)}")
        print("ok   - Esc ends the program with exit code 0")
    except Failure as failure:
        failures += 1
        print(f"FAIL - {failure}")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    print(f"{failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.stdout = open(sys.argv[2], "w", buffering=1)
    sys.exit(Run(os.path.realpath(sys.argv[1]), sys.argv[3] if len(sys.argv) > 3 else os.devnull))
