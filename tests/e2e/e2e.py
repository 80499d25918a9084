"""The program as a person drives it: started on an X server of its own, in a
Wine prefix of its own and from a fresh copy of the program folder, moved with
real pointer and key events (xdotool), and read from the screen (the X
server's window stacking, pixels) and from its files.

The simulated host answers a probe (app/HostProbe.h): which windows it has,
where its named controls are on the screen, and what the simulated mouse
holds; it also plugs and unplugs the mouse. Control places always come from
there, never from numbers written into a test.
"""

import os
import shutil
import subprocess
import tempfile
import time


class Failure(AssertionError):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


class Window:
    def __init__(self, fields):
        (self.hwnd, xid, self.cls, self.title, visible, enabled, self.owner,
         left, top, right, bottom) = fields[:11]
        self.xid = int(xid, 16)
        self.visible = visible == "1"
        self.enabled = enabled == "1"
        self.rect = tuple(int(v) for v in (left, top, right, bottom))
        self.topmost = len(fields) > 11 and fields[11] == "1"

    def __repr__(self):
        return "<%s %r %s>" % (self.cls, self.title, self.hwnd)


class Control:
    def __init__(self, fields):
        (self.hwnd, self.name, self.cls, visible, enabled, selected,
         left, top, right, bottom) = fields[:10]
        self.text = fields[10] if len(fields) > 10 else ""
        self.visible = visible == "1"
        self.enabled = enabled == "1"
        self.selected = selected == "1"
        self.rect = tuple(int(v) for v in (left, top, right, bottom))

    def at(self, fx=0.5, fy=0.5):
        left, top, right, bottom = self.rect
        return (int(left + (right - left - 1) * fx), int(top + (bottom - top - 1) * fy))

    def __repr__(self):
        return "<%s %s %s>" % (self.name, self.rect, "shown" if self.visible else "hidden")


class Report:
    """What the program showed and the mouse held at one moment."""

    def __init__(self, text):
        self.windows, self.controls, self.mouse, self.state = [], [], {}, {}
        for line in text.splitlines():
            fields = line.split("\t")
            kind = fields[0]
            if kind == "window":
                self.windows.append(Window(fields[1:]))
            elif kind == "control":
                self.controls.append(Control(fields[1:]))
            elif kind == "mouse":
                self.mouse[fields[1]] = fields[2]
            elif kind == "error":
                raise Failure("probe: " + "\t".join(fields[1:]))
            else:
                self.state[kind] = fields[1]

    def shown(self, cls=None, title=None):
        """The visible windows of a class (or title), top first."""
        return [w for w in self.windows if w.visible and (cls is None or w.cls == cls)
                and (title is None or w.title == title)]

    def window(self, cls=None, title=None):
        found = self.shown(cls, title)
        return found[0] if found else None

    def control(self, name, window=None):
        """The shown control of that name (in that window), or None."""
        shown = {w.hwnd for w in self.windows if w.visible}
        for c in self.controls:
            if c.name == name and c.visible and c.hwnd in shown and (window is None or c.hwnd == window.hwnd):
                return c
        return None


class Session:
    """One run of a program on a display and in a prefix of its own."""

    def __init__(self, build, name):
        self.build = build
        self.name = name
        self.work = tempfile.mkdtemp(prefix="e2e-%s-" % name)
        self.app = os.path.join(self.work, "app")
        self.probe = os.path.join(self.work, "probe")
        os.mkdir(self.probe)
        self.program = None
        self.xvfb = None
        self.env = dict(os.environ)
        self.env.update(WINEDEBUG=os.environ.get("WINEDEBUG", "-all"),
                        WINEDLLOVERRIDES=os.environ.get("WINEDLLOVERRIDES", "mscoree,mshtml=;winedbg.exe=d"),
                        WINEPREFIX=self._prefix())
        self._copy_program()
        self._start_display()

    # --- the stage -------------------------------------------------------

    def _prefix(self):
        """The build's prefix, copied once for this part (as the window suites'
        parts have): a Wine server and a desktop of its own."""
        base = self.build.prefix
        prefix = "%s-e2e-%s" % (base, self.name)
        if not os.path.isfile(os.path.join(prefix, "system.reg")):
            shutil.rmtree(prefix, ignore_errors=True)
            shutil.rmtree(prefix + ".new", ignore_errors=True)
            subprocess.run(["cp", "-a", base, prefix + ".new"], check=True)
            os.rename(prefix + ".new", prefix)
        return prefix

    def _copy_program(self):
        """The program folder with a fresh copy of res, so that the user's
        settings and configurations are never touched."""
        os.mkdir(self.app)
        for entry in os.listdir(self.build.bin):
            source = os.path.join(self.build.bin, entry)
            if entry == "res":
                shutil.copytree(source, os.path.join(self.app, entry), symlinks=True)
            elif entry.endswith((".exe", ".dll", ".zip", ".ini", ".json")) or os.path.isdir(source):
                os.symlink(source, os.path.join(self.app, entry))

    def _start_display(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp"], pass_fds=(write,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        check(number, "no X display")
        self.env["DISPLAY"] = ":" + number

    def start(self, program, *arguments):
        """Starts a program of the folder (its name without .exe)."""
        args = list(arguments)
        if program == "MouseConfiguratorSim":
            args += ["--probe", self.windows_path(self.probe)]
        self.log = open(os.path.join(self.work, "program.log"), "w")
        self.program = subprocess.Popen([self.build.wine, os.path.join(self.app, program + ".exe")] + args,
                                        cwd=self.app, env=self.env, stdout=self.log, stderr=subprocess.STDOUT,
                                        stdin=subprocess.DEVNULL)

    def close(self):
        if self.program and self.program.poll() is None:
            self.program.kill()
        subprocess.run([self.build.wineserver, "-k"], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The next session on this prefix must not meet the server going away.
        subprocess.run([self.build.wineserver, "-w"], env=self.env, timeout=30,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if self.program:
            self.program.wait()
        if self.xvfb:
            self.xvfb.kill()
            self.xvfb.wait()
        if os.environ.get("E2E_KEEP"):
            print("kept", self.work)
        else:
            shutil.rmtree(self.work, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *failure):
        if failure[0] is not None:
            self.screenshot(os.path.join(self.build.shots, "failed-%s.png" % self.name))
        self.close()

    @staticmethod
    def windows_path(path):
        return "Z:" + path.replace("/", "\\")

    def file(self, *parts):
        """A file of the program's copy of its folder."""
        return os.path.join(self.app, *parts)

    # --- what the program shows ------------------------------------------

    def report(self):
        """Asks the simulated host what it shows now."""
        return Report(self._ask("report\n"))

    def _ask(self, lines, timeout=20):
        request, reply = os.path.join(self.probe, "request"), os.path.join(self.probe, "reply")
        with open(request + ".tmp", "w") as f:
            f.write(lines)
        os.rename(request + ".tmp", request)
        end = time.monotonic() + timeout
        while not os.path.exists(reply):
            check(self.program.poll() is None, "the program ended (code %s)" % self.program.returncode)
            check(time.monotonic() < end, "no answer from the program to " + lines.strip())
            time.sleep(0.02)
        with open(reply) as f:
            text = f.read()
        os.remove(reply)
        return text

    def wait_for_exit(self, timeout=20):
        try:
            self.program.wait(timeout)
            return True
        except subprocess.TimeoutExpired:
            return False

    def plug(self, link="wired"):
        self._ask("plug %s\n" % link)

    def unplug(self, link="wired"):
        self._ask("unplug %s\n" % link)

    def wait_for(self, what, condition, timeout=20):
        """Reports until condition(report) holds; returns that report."""
        end = time.monotonic() + timeout
        while True:
            report = self.report()
            if condition(report):
                return report
            if time.monotonic() > end:
                raise Failure("waited in vain: " + what)
            time.sleep(0.05)

    def wait_for_control(self, name, window_class=None, timeout=20, enabled=True):
        def found(r):
            w = r.window(window_class) if window_class else None
            if window_class and not w:
                return False
            c = r.control(name, w)
            return c is not None and (not enabled or c.enabled)
        return self.wait_for("control %s" % name, found, timeout).control(
            name, self.report().window(window_class) if window_class else None)

    def stacking(self):
        """The X server's top-level windows, bottom first."""
        out = subprocess.run(["xwininfo", "-root", "-children"], env=self.env, capture_output=True,
                             text=True, check=True).stdout
        ids = []
        for line in out.splitlines():
            line = line.strip()
            if line.startswith("0x"):
                ids.append(int(line.split()[0], 16))
        # xwininfo lists the children top first.
        return list(reversed(ids))

    def above_on_screen(self, upper, lower):
        """Whether the X server shows window `upper` over `lower`."""
        order = self.stacking()
        check(upper.xid in order and lower.xid in order, "windows not on the X server: %r %r" % (upper, lower))
        return order.index(upper.xid) > order.index(lower.xid)

    def top_at(self, x, y):
        """The X window the pointer finds at (x, y)."""
        self.move(x, y)
        out = self.xdotool("getmouselocation", "--shell")
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(values.get("WINDOW", "0"))

    def screenshot(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(["import", "-window", "root", path], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path

    def pixel(self, x, y):
        """The colour at a screen point, as (r, g, b)."""
        out = subprocess.run(["import", "-window", "root", "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "txt:-"],
                             env=self.env, capture_output=True, text=True, check=True).stdout
        last = out.strip().splitlines()[-1]
        rgb = last.split("(", 1)[1].split(")", 1)[0].split(",")
        return tuple(int(float(v)) for v in rgb[:3])

    # --- the hand ----------------------------------------------------------

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + list(args), env=self.env, capture_output=True, text=True,
                              check=True).stdout

    def move(self, x, y):
        """Moves the pointer there and waits until the X server has it there
        (xdotool's own --sync waits for ever when the pointer is there already)."""
        self.xdotool("mousemove", str(x), str(y))
        for _ in range(100):
            out = self.xdotool("getmouselocation", "--shell")
            at = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
            if (at.get("X"), at.get("Y")) == (str(x), str(y)):
                return
            time.sleep(0.01)
        raise Failure("the pointer never reached %d,%d" % (x, y))

    def click(self, where, button=1):
        """Moves there and clicks; `where` is a point or a Control."""
        x, y = where.at() if isinstance(where, Control) else where
        self.move(x, y)
        time.sleep(0.05)  # the move reaches the window before the press, as a hand's would
        self.xdotool("click", str(button))

    def drag(self, start, end, steps=8):
        (x0, y0), (x1, y1) = start, end
        self.move(x0, y0)
        self.xdotool("mousedown", "1")
        for i in range(1, steps + 1):
            self.xdotool("mousemove", str(x0 + (x1 - x0) * i // steps), str(y0 + (y1 - y0) * i // steps))
            time.sleep(0.02)
        self.xdotool("mouseup", "1")

    def wheel(self, where, notches):
        """Turns the wheel there; positive notches away from the user."""
        x, y = where.at() if isinstance(where, Control) else where
        self.move(x, y)
        self.xdotool("click", "--repeat", str(abs(notches)), "4" if notches > 0 else "5")

    def key(self, *keys):
        self.xdotool("key", "--delay", "30", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "30", text)


# --- the program's own steps, as a person takes them --------------------------

def main_window(report):
    """The main window: the one that holds the settings button."""
    button = next((c for c in report.controls if c.name == "btn_set"), None)
    return next((w for w in report.windows if button and w.hwnd == button.hwnd), None)


def start_simulated(session, link="wired", *arguments):
    """Starts the simulated host and waits for the main window, with any
    start-up write to the mouse done."""
    session.start("MouseConfiguratorSim", "--simulated", link, *arguments)

    since = {}

    def ready(r):
        # Shown, unmasked when a mouse is there, and laid out: the title bar's
        # buttons (placed after the first paint) have stayed put for a second.
        w, button = main_window(r), r.control("btn_set")
        place = button.rect if button else None
        if since.get("place") != place:
            since.update(place=place, time=time.monotonic())
        return (w is not None and w.visible and (link == "none" or r.control("tranWnd") is None)
                and place is not None and time.monotonic() - since["time"] >= 1.0)
    return session.wait_for("the main window", ready, timeout=60)


def choose(session, combo, item, window=None):
    """Opens a drop-down list with a click and clicks one of its items,
    turning the wheel over the list until the item is in sight."""
    session.click(combo)
    for _ in range(40):
        r = session.wait_for("the list of %s" % combo.name, lambda r: r.control(item) is not None)
        entry = r.control(item)
        box = next(w for w in r.windows if w.hwnd == entry.hwnd)
        if box.rect[1] <= entry.rect[1] and entry.rect[3] <= box.rect[3]:
            session.click(entry)
            return
        session.wheel(((box.rect[0] + box.rect[2]) // 2, (box.rect[1] + box.rect[3]) // 2),
                      1 if entry.rect[1] < box.rect[1] else -1)
        time.sleep(0.1)
    raise Failure("%s never came into sight in its list" % item)


def ini_value(path, section, key):
    """A value of an INI file (Set.ini is UTF-16 or ANSI, as Windows writes it)."""
    raw = open(path, "rb").read()
    text = raw.decode("utf-16") if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else raw.decode("utf-8", "replace")
    current = None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            current = line[1:-1]
        elif current == section and "=" in line:
            name, value = line.split("=", 1)
            if name.strip() == key:
                return value.strip()
    return None
