#!/usr/bin/env python3
"""What Orca says while Morvane is used with the keyboard alone.

Starts, each of its own for this test alone: an X server without a screen
(Xvfb, on a display number it picks itself), a session bus, the desktop's
accessibility bus, Orca with its debug log on, and the program. Presses keys
through XTEST (xdotool) and, after each, waits for what Orca's log says it
speaks. Orca has speech on but no speech server, so nothing is heard and
every utterance is logged; it writes the log to a pseudo-terminal, to which
it writes line by line, where a file would be written in blocks.

Usage: orca_test.py PROGRAM
Fails, saying why, when anything it needs cannot start.
"""

import json
import os
import pty
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import tty

WAIT = 15  # seconds for anything to come
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'(?:\s*(?:\{.*\}|\[.*\]))?\s*$")


class Failure(Exception):
    pass


class OrcaLog:
    """Every line Orca writes to its log, as it writes it."""

    def __init__(self):
        self.master, self.slave = pty.openpty()
        tty.setraw(self.slave)
        self.path = os.ttyname(self.slave)
        self.lines = []
        self.spoken = []  # (index of the line, text)
        self.changed = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            pending += chunk
            *whole, pending = pending.split(b"\n")
            with self.changed:
                for raw in whole:
                    line = raw.decode("utf-8", "replace").rstrip("\r")
                    self.lines.append(line)
                    match = SPEECH.search(line)
                    if match:
                        self.spoken.append(match.group(1))
                self.changed.notify_all()

    def mark(self):
        with self.changed:
            return len(self.spoken)

    def wait_for(self, texts, since, what, alive):
        """Waits until the texts are spoken in this order from the mark since;
        returns the mark after the last of them."""
        deadline = time.monotonic() + WAIT
        with self.changed:
            while True:
                at = since
                for text in texts:
                    while at < len(self.spoken) and self.spoken[at] != text:
                        at += 1
                    if at == len(self.spoken):
                        break
                    at += 1
                else:
                    return at
                left = deadline - time.monotonic()
                if left <= 0 or not alive():
                    heard = self.spoken[since:]
                    before = self.spoken[max(0, since - 12):since]
                    raise Failure("%s: Orca did not say %r; it said %r (and before that %r)"
                                  % (what, texts, heard, before))
                self.changed.wait(min(left, 0.2))

    def said(self, since, until):
        with self.changed:
            return self.spoken[since:until]

    def repeated_notices(self):
        """Notifications that Orca spoke twice in a row: a notice the program gave twice."""
        with self.changed:
            return [a for a, b in zip(self.spoken, self.spoken[1:]) if a == b and a.startswith("notification ")]

    def tail(self, n=40):
        with self.changed:
            return "\n".join(self.lines[-n:])


class Session:
    """The processes of one run, each ended by its own id at the end."""

    def __init__(self, work):
        self.work = work
        self.children = []
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": os.path.join(work, "home"),
            "XDG_CONFIG_HOME": os.path.join(work, "config"),
            "XDG_DATA_HOME": os.path.join(work, "data"),
            "XDG_CACHE_HOME": os.path.join(work, "cache"),
            "XDG_STATE_HOME": os.path.join(work, "state"),
            "XDG_RUNTIME_DIR": os.path.join(work, "runtime"),
            "LANG": "C.UTF-8",
        }
        for name in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                     "XDG_RUNTIME_DIR"):
            os.makedirs(self.env[name], mode=0o700, exist_ok=True)

    def start(self, name, argv, **kwargs):
        if not shutil.which(argv[0]):
            raise Failure("%s cannot start: %s is not installed (scripts/install-deps.sh test installs it)"
                          % (name, argv[0]))
        log = open(os.path.join(self.work, name + ".log"), "wb")
        kwargs.setdefault("stdout", log)
        kwargs.setdefault("stderr", log)
        child = subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL, start_new_session=True, **kwargs)
        self.children.append((name, child))
        return child

    def output_of(self, name):
        try:
            with open(os.path.join(self.work, name + ".log"), "rb") as f:
                return f.read().decode("utf-8", "replace")[-3000:]
        except OSError:
            return ""

    def stop(self, name):
        for n, child in self.children:
            if n == name and child.poll() is None:
                child.terminate()
                try:
                    child.wait(5)
                except subprocess.TimeoutExpired:
                    child.kill()
                    child.wait()

    def stop_all(self):
        for name, _ in reversed(self.children):
            self.stop(name)


def read_line_from(fd, what, timeout=WAIT):
    """One line written to a pipe by a starting process, within the timeout."""
    deadline = time.monotonic() + timeout
    data = b""
    import select
    while b"\n" not in data:
        left = deadline - time.monotonic()
        ready, _, _ = select.select([fd], [], [], max(0, left))
        if not ready:
            raise Failure("%s did not start within %d seconds" % (what, timeout))
        chunk = os.read(fd, 4096)
        if not chunk:
            raise Failure("%s ended as it started" % what)
        data += chunk
    return data.split(b"\n")[0].decode().strip()


def start_desktop(session):
    # The X server picks a free display itself and tells its number: tests run side by side.
    read_end, write_end = os.pipe()
    session.start("xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten",
                           "tcp"], pass_fds=(write_end,))
    os.close(write_end)
    try:
        session.env["DISPLAY"] = ":" + read_line_from(read_end, "Xvfb")
    finally:
        os.close(read_end)

    read_end, write_end = os.pipe()
    session.start("session-bus", ["dbus-daemon", "--session", "--nofork", "--print-address=%d" % write_end],
                  pass_fds=(write_end,))
    os.close(write_end)
    try:
        session.env["DBUS_SESSION_BUS_ADDRESS"] = read_line_from(read_end, "The session bus")
    finally:
        os.close(read_end)

    launcher = "/usr/libexec/at-spi-bus-launcher"
    if not os.path.exists(launcher):
        raise Failure("The accessibility bus cannot start: %s is missing (package at-spi2-core)" % launcher)
    session.start("accessibility-bus", [launcher, "--launch-immediately"])


# Orca's own launcher, less its refusal to start while any other process of
# the user is named orca: the check looks at the whole machine, though each
# Orca here has a display and buses of its own, and it would fail this test
# beside the user's own screen reader or another run of the test.
ORCA_LAUNCHER = """
import importlib.machinery, importlib.util, shutil, sys
path = shutil.which("orca")
loader = importlib.machinery.SourceFileLoader("orca_launcher", path)
launcher = importlib.util.module_from_spec(importlib.util.spec_from_loader("orca_launcher", loader))
loader.exec_module(launcher)
launcher.otherOrcas = lambda: []
sys.argv = [path] + sys.argv[1:]
sys.exit(launcher.main())
"""


def start_orca(session):
    log = OrcaLog()
    # Speech on, with no speech server: nothing is heard, and every utterance goes to the log.
    orca_dir = os.path.join(session.env["XDG_DATA_HOME"], "orca")
    os.makedirs(orca_dir, exist_ok=True)
    profile = ["Default", "default"]
    with open(os.path.join(orca_dir, "user-settings.conf"), "w") as f:
        json.dump({"general": {"enableSpeech": True, "speechServerFactory": "", "activeProfile": profile,
                               "startingProfile": profile, "enableTutorialMessages": False},
                   "profiles": {"default": {"profile": profile, "pronunciations": {}, "keybindings": {}}},
                   "pronunciations": {}, "keybindings": {}}, f)
    if not shutil.which("orca"):
        raise Failure("Orca cannot start: it is not installed (scripts/install-deps.sh test installs it)")
    # The interpreter Orca's launcher names, which holds Orca's modules.
    with open(shutil.which("orca"), "rb") as f:
        first = f.readline().decode("utf-8", "replace")
    words = first[2:].split() if first.startswith("#!") else []
    if words and os.path.basename(words[0]) == "env":
        words = words[1:]
    interpreter = words[0] if words else "python3"
    orca = session.start("orca", [interpreter, "-c", ORCA_LAUNCHER, "--debug-file=" + log.path])
    try:
        log.wait_for(["Screen reader on."], 0, "Orca's start", lambda: orca.poll() is None)
    except Failure as e:
        raise Failure("Orca cannot start (%s). Its output:\n%s\nIts log:\n%s"
                      % (e, session.output_of("orca"), log.tail()))
    return log


class Keyboard:
    def __init__(self, session, log, alive):
        self.session = session
        self.log = log
        self.alive = alive
        self.heard = []  # (keys, texts) for the report of a run

    def press(self, keys, *texts):
        """Presses each of the keys in turn through XTEST, then waits for Orca to say the texts."""
        since = self.log.mark()
        for key in keys.split():
            run = subprocess.run(["xdotool", "key", key], env=self.session.env, timeout=WAIT,
                                 capture_output=True)
            if run.returncode != 0:
                raise Failure("xdotool could not press %s: %s" % (key, run.stderr.decode()))
        at = self.log.wait_for(list(texts), since, "after " + keys, self.alive)
        if not texts:
            # Nothing is awaited: what Orca says in a moment, for the report.
            time.sleep(0.5)
            at = self.log.mark()
        self.heard.append((keys, self.log.said(since, at)))

    def press_unheard(self, keys, text, seconds=1.5):
        """Presses the keys, then waits a while for Orca not to say the text."""
        since = self.log.mark()
        for key in keys.split():
            run = subprocess.run(["xdotool", "key", key], env=self.session.env, timeout=WAIT, capture_output=True)
            if run.returncode != 0:
                raise Failure("xdotool could not press %s: %s" % (key, run.stderr.decode()))
        time.sleep(seconds)
        heard = self.log.said(since, self.log.mark())
        if text in heard:
            raise Failure("after %s: Orca said %r; it said %r" % (keys, text, heard))
        self.heard.append((keys, heard))

    def focus_window(self, title, *texts):
        """Gives the window the focus, as a desktop does when the window that had it closes:
        the X server here has no window manager to do it."""
        since = self.log.mark()
        run = subprocess.run(["xdotool", "search", "--name", "^%s$" % title, "windowfocus", "--sync"],
                             env=self.session.env, timeout=WAIT, capture_output=True)
        if run.returncode != 0:
            raise Failure("xdotool could not focus %s: %s" % (title, run.stderr.decode()))
        at = self.log.wait_for(list(texts), since, "focusing " + title, self.alive)
        self.heard.append(("(the focus back to %s)" % title, self.log.said(since, at)))


    def wheel(self, title, x, y, notches, *texts):
        """Turns the mouse wheel over a point of the window, towards the user
        for notches above 0, then waits for Orca to say the texts."""
        since = self.log.mark()
        found = subprocess.run(["xdotool", "search", "--name", "^%s$" % title, "getwindowgeometry", "--shell"],
                               env=self.session.env, timeout=WAIT, capture_output=True)
        place = dict(line.split("=", 1) for line in found.stdout.decode().split() if "=" in line)
        if found.returncode != 0 or "X" not in place:
            raise Failure("xdotool could not find %s: %s" % (title, found.stderr.decode()))
        button = "5" if notches > 0 else "4"
        run = subprocess.run(["xdotool", "mousemove", str(int(place["X"]) + x), str(int(place["Y"]) + y), "click",
                              "--repeat", str(abs(notches)), button], env=self.session.env, timeout=WAIT,
                             capture_output=True)
        if run.returncode != 0:
            raise Failure("xdotool could not turn the wheel: %s" % run.stderr.decode())
        what = "the wheel %s over %s (%d, %d)" % ("down" if notches > 0 else "up", title, x, y)
        at = self.log.wait_for(list(texts), since, what, self.alive)
        self.heard.append(("(%s)" % what, self.log.said(since, at)))


def wait_for_file(path, what):
    deadline = time.monotonic() + WAIT
    while not os.path.exists(path):
        if time.monotonic() > deadline:
            raise Failure(what)
        time.sleep(0.05)


def run(program, work):
    session = Session(work)
    try:
        start_desktop(session)
        log = start_orca(session)
        folder = os.path.join(work, "program")
        os.makedirs(folder)
        shutil.copy(program, folder)
        exe = os.path.join(folder, os.path.basename(program))

        def one_run():
            since = log.mark()
            child = subprocess.Popen([exe], env=dict(session.env, QT_QPA_PLATFORM="xcb"), cwd=folder,
                                     stdin=subprocess.DEVNULL,
                                     stdout=open(os.path.join(work, "morvane.log"), "ab"),
                                     stderr=subprocess.STDOUT, start_new_session=True)
            session.children.append(("morvane", child))
            alive = lambda: child.poll() is None
            log.wait_for(["Form1 frame.", "Program file text."], since, "Morvane's start", alive)
            return child, Keyboard(session, log, alive)

        child, keys = one_run()
        keys.press("Tab", "Button1 push button.")
        keys.press("Tab", "修改畫面的資料 push button.")
        keys.press("Return", "ComponentChangeForm frame.", "Window editable combo box.")

        # Orca's flat review, line by line from the focused Window box down (KP_8, then KP_9).
        keys.press("KP_Up", "Window")
        for line in ["Components", "selected Normal selected Position Move",
                     "not selected Blod Size Select not selected Size Change", "Up",
                     "not selected Italic Font size", "Left 1 Right", "not selected Underline", "Setting",
                     "not selected StrikeOut Down", "Save Load"]:
            keys.press("KP_Page_Up", line)

        # Once round the tool window with the Tab key: each control's name and role.
        keys.press("Tab", "Components.", "list.")
        keys.press("Tab", "Font Style Select panel.", "Font size editable combo box.", "8.")
        keys.press("Tab", "Normal.", "selected radio button")
        keys.press("Tab", "Component Modify panel.", "Step text.")
        keys.press("Tab", "Position Move.", "selected radio button")
        keys.press("Tab", "Save push button.")
        keys.press("Tab", "Load push button.")
        keys.press("Tab", "Window editable combo box.")

        # An arrow's keys with nothing selected: the message box, read as always.
        keys.press("alt+shift+Right", "alert Morvane.", "Please select object !!!", "OK push button.")
        keys.press("Return", "ComponentChangeForm frame.", "Window editable combo box.")

        # Choose Form3, select Button1.
        keys.press("Down", "Form3")
        keys.press("Tab", "Components.", "List with 4 items.", "ListBox1.")
        keys.press("Down", "Button1.")
        keys.press("Return", "Button1 is at (240, 224)")

        # Move it right by 5: the arrow's keys, and where it stands now.
        keys.press("Tab Tab Tab", "Step text.")
        keys.press("ctrl+a 5")
        keys.press("alt+shift+Right", "notification Button1 is at (245, 224)")

        # Make it wider by 5 and take that back: its size after each key.
        keys.press("Tab", "Position Move.", "selected radio button")
        keys.press("Down", "Size Change.", "selected radio button")
        keys.press("alt+shift+Right", "notification Button1 is 134 by 105.")
        keys.press("ctrl+z", "notification Undone: Button1 is 129 by 105.")
        keys.press("Up", "Position Move.", "selected radio button")

        # Make it Italic, from Normal down past Blod; give it size 12 from 8.
        keys.press("shift+Tab shift+Tab", "Normal.", "selected radio button")
        keys.press("Down", "Blod.", "selected radio button", "notification Button1's font is bold.")
        keys.press("Down", "Italic.", "selected radio button", "notification Button1's font is italic.")
        keys.press("Tab", "Font size editable combo box.")
        keys.press("Down", "10", "notification Button1's font size is 10.")
        keys.press("Down", "12", "notification Button1's font size is 12.")

        # Undo the size (the box has no typing of its own, so the key is the
        # history's), redo it and undo it again.
        keys.press("ctrl+z", "notification Undone: Button1's font size is 10.")
        keys.press("ctrl+y", "notification Redone: Button1's font size is 12.")
        keys.press("ctrl+z", "notification Undone: Button1's font size is 10.")
        keys.press("shift+Tab", "Italic.")
        keys.press("shift+Tab", "Components.", "Button1.")
        keys.press("Return", "Button1 is at (245, 224)")

        # Save: the layout file is written and the tool window closes.
        keys.press("shift+Tab shift+Tab", "Load push button.")
        keys.press("shift+Tab", "Save push button.")
        keys.press("space", "notification Saved the layout to ComStyle.cs.")
        wait_for_file(os.path.join(folder, "ComStyle.cs"), "Save wrote no layout file")
        walk = keys.heard
        session.stop("morvane")

        # A later run: Load, then select Button1 again to hear where it stands.
        child, keys = one_run()
        keys.press("Tab Tab Return", "ComponentChangeForm frame.", "Window editable combo box.")
        keys.press("shift+Tab", "Load push button.")
        keys.press("Return", "notification Loaded the layout from ComStyle.cs.")
        keys.focus_window("Form1", "Form1 frame.", "修改畫面的資料 push button.")
        # The tool window shows again with the focus where it was, on Load;
        # the Load is one step, taken back and again.
        keys.press("Return", "ComponentChangeForm frame.", "Load push button.")
        keys.press("ctrl+z", "notification Undone: the Load of ComStyle.cs.")
        keys.press("ctrl+y", "notification Redone: the Load of ComStyle.cs.")
        keys.press("Tab", "Window editable combo box.")
        keys.press("Down", "Form3")
        keys.press("Tab", "Components.", "List with 4 items.", "ListBox1.")
        keys.press("Down", "Button1.")
        keys.press("Return", "Button1 is at (245, 224)")

        # The wheel over the size box and the window box, the focus staying in the list, at the
        # box's middle in the window (the group box at 7, 189, the size box at 85, 59 in it): the
        # size command tells the new size, the window box its new text.
        keys.wheel("ComponentChangeForm", 7 + 85 + 19, 189 + 59 + 10, 1, "notification Button1's font size is 14.")
        keys.wheel("ComponentChangeForm", 7 + 85 + 19, 189 + 59 + 10, -1, "notification Button1's font size is 12.")
        keys.wheel("ComponentChangeForm", 7 + 127, 11 + 10, 1, "notification Form1.")
        walk += keys.heard
        session.stop("morvane")

        # A third run under Openbox, which keeps Alt+Shift with the arrow keys
        # for itself (sending a window to the next desktop, none to the left of
        # the first): Alt+Shift with the keypad's arrows presses the arrow
        # buttons, with Num Lock off and on (the keymap gives the keypad's
        # arrows with Shift either way).
        ready = os.path.join(work, "openbox-ready")
        session.start("openbox", ["openbox", "--sm-disable", "--startup", "touch " + ready])
        wait_for_file(ready, "openbox did not start: " + session.output_of("openbox"))
        child, keys = one_run()
        keys.press("Tab Tab Return", "ComponentChangeForm frame.", "Window editable combo box.")
        keys.press("Down", "Form3")
        keys.press("Tab", "Components.", "List with 4 items.", "ListBox1.")
        keys.press("Down", "Button1.")
        keys.press("Return", "Button1 is at (240, 224)")
        keys.press_unheard("alt+shift+Left", "notification Button1 is at (239, 224)")
        keys.press("alt+shift+KP_Left", "notification Button1 is at (239, 224)")
        keys.press("Num_Lock")
        keys.press("alt+shift+KP_Left", "notification Button1 is at (238, 224)")
        keys.press("alt+shift+KP_Up", "notification Button1 is at (238, 223)")
        keys.press("Num_Lock")
        # Save, where the window manager gives the focus on as the tool window closes.
        keys.press("shift+Tab shift+Tab", "Load push button.")
        keys.press("shift+Tab", "Save push button.")
        keys.press("space", "notification Saved the layout to ComStyle.cs.", "Form3 frame.")
        walk += [("(a later run, under Openbox)", [])] + keys.heard
        # Each notice is given once.
        if log.repeated_notices():
            raise Failure("Orca spoke these notices twice in a row: %r" % log.repeated_notices())
        return walk
    except Failure as e:
        raise Failure("%s\nMorvane's output:\n%s" % (e, session.output_of("morvane")))
    finally:
        session.stop_all()


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    work = tempfile.mkdtemp(prefix="morvane-orca-")
    started = time.monotonic()
    try:
        walk = run(os.path.abspath(sys.argv[1]), work)
    except Failure as e:
        print("FAILED: %s" % e, file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for keys, texts in walk:
        print("%-48s %s" % (keys, " | ".join(texts)))
    print("passed in %.1f s" % (time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
