#!/usr/bin/env python3
"""Whole-program benchmark of tormel, against plain references run beside it.

Drives the real program on a private Xvfb with openbox, through xdotool, and reads its CPU
time and peak memory from /proc. For each memory file size (realistic entries, Japanese and
ASCII lines, CR LF) each run is a pair: every reference runs right before the program's own
step, on the same bytes, so that both see the same load on the machine.

  start-up  CPU seconds, wall seconds and peak RSS from exec until the program is ready:
            its main window is visible and its CPU time has stopped growing (see wait_ready);
            against a C read of the same file into fresh memory (reference_read), and at
            0 MiB against a minimal Qt window with two QScintilla boxes (reference_window);
  typing    CPU seconds per key of a typed 200-byte input;
  Ctrl+N    CPU seconds of the append of that input, then of a pasted 1 MiB input;
  close     CPU and wall seconds from Ctrl+Q until the process has ended, against a C write
            of the same bytes: new file, write, fsync, rename, folder fsync (reference_write);
  peer      FeatherPad's start-up figures for the same file, right after ours.

Goals are ratios taken within each pair, then the median over the runs, with their spread.
Nothing here asserts a time: the figures are printed (and, with --update, written into
BENCHMARKS.md between its result markers).
"""

import argparse
import os
import platform
import random
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
MiB = 1 << 20
CLK_TCK = os.sysconf("SC_CLK_TCK")
TITLE_PATTERN = "^トルメリ"
# A program is idle when its CPU time grows by less than this over QUIET seconds.
IDLE_GROWTH = 0.001
QUIET = 0.3
POLL = 0.005
TIMEOUT = 120.0
RESULTS_BEGIN = "<!-- program_bench results begin -->"
RESULTS_END = "<!-- program_bench results end -->"


def log(message):
    print(f"-- {message}", file=sys.stderr, flush=True)


# --- Texts ----------------------------------------------------------------------------------

JAPANESE = [
    "会議の議事録をまとめる", "明日の打ち合わせは十時から", "買い物：牛乳、卵、食パン",
    "請求書の締め切りは月末", "新しい設定ファイルを確認した", "東京駅で待ち合わせ",
    "メモ帳に貼り付けておく", "来週の予定を調整中", "資料の誤字を直すこと",
    "電話番号を控えた", "ふと思いついたアイデア", "図書館の本を返却する",
]
ASCII = [
    "TODO: check the build log", "https://example.org/notes/2024", "call back at 3pm",
    "ssh build@10.0.0.12", "git log --oneline | head", "meeting room B-204",
    "ISBN 978-4-00-000000-0", "price 1,980 yen incl. tax", "ref #4711",
    "user=guest pass=********", "v1.2.3 released", "print(\"hello\")",
]
# Typed by xdotool, so ASCII only: 200 bytes once each line break is CR LF in the box.
TYPED_LINES = ["Call the printer service about the toner, ref 4711; ask for the invoice.",
               "Meeting moved to Thursday 10:30, room B-204. Bring the draft and the figures.",
               "Check https://example.org/notes/2024 before it."]


def typed_bytes():
    return "\r\n".join(TYPED_LINES).encode()


TYPED_KEYS = sum(len(line) for line in TYPED_LINES) + len(TYPED_LINES) - 1


def type_input():
    for number, line in enumerate(TYPED_LINES):
        if number:
            xdotool("key", "Return")
        xdotool("type", "--delay", "2", line)


def memory_text(size):
    """Newest-first entries up to exactly size bytes, always the same bytes for one size."""
    rng = random.Random(20040517)
    parts, total, entry = [], 0, 0
    while total < size:
        lines = [f"[{2024 - entry // 4000 % 100}/{12 - entry // 300 % 12:02}/{28 - entry // 10 % 28:02} "
                 f"{23 - entry % 24}:{59 - entry % 60:02}:{entry * 7 % 60:02}]"]
        for _ in range(rng.randint(1, 5)):
            lines.append(" ".join(rng.choice(rng.choice((JAPANESE, ASCII)))
                                  for _ in range(rng.randint(1, 3))))
        block = ("\r\n".join(lines) + "\r\n\r\n").encode()
        parts.append(block)
        total += len(block)
        entry += 1
    text = b"".join(parts)[:size]
    # Do not end inside a character: fill a cut one up with ASCII.
    cut = len(text.decode("utf-8", "ignore").encode())
    return text[:cut] + b"." * (size - cut)


# --- Processes ------------------------------------------------------------------------------

class Program:
    """A started program: its CPU time, peak memory, windows, and its end."""

    def __init__(self, argv, cwd, env):
        self.started = time.perf_counter()
        self.popen = subprocess.Popen(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.pid = self.popen.pid
        self.ended = None
        self.rusage = None

    def threads_cpu(self):
        """CPU seconds of the live threads, to the nanosecond (schedstat)."""
        total = 0
        try:
            for task in os.listdir(f"/proc/{self.pid}/task"):
                try:
                    with open(f"/proc/{self.pid}/task/{task}/schedstat") as f:
                        total += int(f.read().split()[0])
                except (FileNotFoundError, ProcessLookupError):
                    pass
        except FileNotFoundError:
            pass
        return total / 1e9

    def stat_cpu(self):
        """utime + stime of the whole process, ended threads included, in clock ticks."""
        with open(f"/proc/{self.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / CLK_TCK

    def cpu(self):
        # schedstat is exact but forgets threads that have ended; the tick count keeps them.
        return max(self.threads_cpu(), self.stat_cpu())

    def peak_rss(self):
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) * 1024
        return 0

    def poll_end(self):
        if self.ended is None:
            pid, status, rusage = os.wait4(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.ended = time.perf_counter()
                self.rusage = rusage
                self.popen.returncode = os.waitstatus_to_exitcode(status)
        return self.ended is not None

    def total_cpu_at_end(self):
        return self.rusage.ru_utime + self.rusage.ru_stime

    def wait_end(self, timeout=TIMEOUT):
        deadline = time.perf_counter() + timeout
        while not self.poll_end():
            if time.perf_counter() > deadline:
                raise RuntimeError(f"process {self.pid} did not end")
            time.sleep(0.002)

    def kill(self):
        if not self.poll_end():
            os.kill(self.pid, signal.SIGKILL)
            self.wait_end()


def xdotool(*args, check=True):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, check=check).stdout


def visible_windows(pid, name):
    out = xdotool("search", "--all", "--onlyvisible", "--pid", str(pid), "--name", name, check=False)
    return out.split()


def window_type(window):
    out = subprocess.run(["xprop", "-id", window, "_NET_WM_WINDOW_TYPE"], capture_output=True,
                         text=True).stdout
    found = re.search(r"_NET_WM_WINDOW_TYPE_([A-Z_]+)", out)
    return found.group(1) if found else ""


def main_window(program, name, main_type):
    """The program's visible main window, or None; fails on a message box (an error report)."""
    windows = visible_windows(program.pid, name)
    types = {w: window_type(w) for w in windows}
    if main_type and "DIALOG" in types.values():
        raise RuntimeError(f"process {program.pid} shows a message box: the start failed")
    for window, kind in types.items():
        if not main_type or kind == main_type:
            return window
    return None


def wait_idle(program, since=None, clock=None):
    """Waits until the CPU time (program.cpu, or clock) has grown by less than IDLE_GROWTH
    for QUIET seconds.

    Returns (time, cpu) of the last growth: the moment the work ended, not the moment the
    quiet was noticed."""
    clock = clock or program.cpu
    mark_time, mark_cpu = since or (time.perf_counter(), clock())
    deadline = time.perf_counter() + TIMEOUT
    while True:
        time.sleep(POLL)
        now, cpu = time.perf_counter(), clock()
        if program.poll_end():
            raise RuntimeError(f"process {program.pid} ended")
        if cpu - mark_cpu > IDLE_GROWTH:
            mark_time, mark_cpu = now, cpu
        elif now - mark_time >= QUIET:
            return mark_time, mark_cpu
        if now > deadline:
            raise RuntimeError(f"process {program.pid} never became idle")


def wait_ready(program, name, main_type):
    """Ready: the main window is visible and the CPU time has stopped growing, for QUIET
    seconds after the window was first seen (so that its first paint is counted).
    Returns (wall seconds, CPU seconds, window)."""
    mark = (program.started, 0.0)
    window, seen = None, None
    while True:
        mark = wait_idle(program, mark)
        if window is None:
            window = main_window(program, name, main_type)
            if window is None:
                time.sleep(0.05)
                continue
            seen = time.perf_counter()
        if time.perf_counter() - max(mark[0], seen) >= QUIET:
            return mark[0] - program.started, mark[1], window


def activate(window):
    subprocess.run(["xdotool", "windowactivate", "--sync", window], capture_output=True, timeout=30)
    deadline = time.perf_counter() + 30
    while xdotool("getactivewindow", check=False).strip() != window:
        if time.perf_counter() > deadline:
            raise RuntimeError(f"window {window} never became active")
        time.sleep(0.05)


# --- The session: X server, window manager, locale ------------------------------------------

class Session:
    def __init__(self, work):
        self.work = work
        self.processes = []
        self.env = dict(os.environ)
        self.env.update(QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="0", NO_AT_BRIDGE="1")
        for name in ("LC_ALL", "LANGUAGE", "WAYLAND_DISPLAY", "SESSION_MANAGER"):
            self.env.pop(name, None)
        self.choose_locale()
        self.start_display()

    def choose_locale(self):
        # Both programs run in the Japanese locale that tormel is made for.
        locales = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.lower()
        if re.search(r"^ja_jp\.utf-?8$", locales, re.M):
            self.env["LANG"] = "ja_JP.UTF-8"
            return
        folder = self.work / "locale"
        folder.mkdir()
        subprocess.run(["localedef", "-i", "ja_JP", "-f", "UTF-8", str(folder / "ja_JP.UTF-8")],
                       capture_output=True)
        if (folder / "ja_JP.UTF-8" / "LC_CTYPE").exists():
            self.env.update(LOCPATH=str(folder), LANG="ja_JP.UTF-8")
        else:
            self.env["LANG"] = "C.UTF-8"

    def start_display(self):
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                                 "-nolisten", "tcp", "-noreset"], pass_fds=[write],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(xvfb)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read)
        self.env["DISPLAY"] = ":" + number.decode().strip()
        os.environ["DISPLAY"] = self.env["DISPLAY"]  # for xdotool and xprop
        self.wait_for(lambda: subprocess.run(["xdpyinfo"], capture_output=True).returncode == 0,
                      "the X server")
        self.processes.append(subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.wait_for(lambda: "window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout,
            "openbox")
        log(f"display {self.env['DISPLAY']}, locale {self.env['LANG']}")

    @staticmethod
    def wait_for(condition, what):
        deadline = time.perf_counter() + 20
        while not condition():
            if time.perf_counter() > deadline:
                raise RuntimeError(f"timed out waiting for {what}")
            time.sleep(0.1)

    def folder(self):
        """A fresh folder with a home and a private runtime folder."""
        folder = Path(tempfile.mkdtemp(prefix="run.", dir=self.work))
        (folder / "home").mkdir()
        (folder / "runtime").mkdir(mode=0o700)
        env = dict(self.env, HOME=str(folder / "home"), XDG_RUNTIME_DIR=str(folder / "runtime"))
        return folder, env

    def close(self):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def place(source, target):
    # A link costs nothing and the original stays as it is: a save renames a new file in.
    try:
        os.link(source, target)
    except OSError:
        shutil.copyfile(source, target)


# --- The measurements -------------------------------------------------------------------------

def run_reference(argv):
    """A C reference program's own figures: (CPU seconds, wall seconds)."""
    out = subprocess.run(argv, capture_output=True, text=True, check=True).stdout.split()
    return float(out[0]), float(out[1])


def fake_entry(text):
    # The close's reference writes the bytes that the close will write; the timestamp is the
    # only part it cannot know, and only its length matters.
    return b"[" + time.strftime("%Y/%m/%d %H:%M:%S").encode() + b"]\r\n" + text + b"\r\n\r\n"


def run_window(session, exe):
    """The minimal Qt window's start-up, the empty start-up's reference."""
    folder, env = session.folder()
    program = Program([str(exe)], folder, env)
    try:
        wall, cpu, _ = wait_ready(program, "^reference$", "NORMAL")
        return {"window_cpu": cpu, "window_wall": wall}
    finally:
        program.kill()
        shutil.rmtree(folder, ignore_errors=True)


def run_pair(session, exe, refs, memory_file, large_input):
    """One pair: each reference right before the program's own step, on the same bytes."""
    result = {}
    result["read_cpu"], result["read_wall"] = run_reference([str(refs / "reference_read"), str(memory_file)])
    folder, env = session.folder()
    app = folder / "app"
    app.mkdir()
    shutil.copy2(exe, app / "tormel")
    place(memory_file, app / "tormel.tmt")
    place(memory_file, folder / "reference.tmt")
    program = Program([str(app / "tormel")], app, env)
    try:
        wall, cpu, window = wait_ready(program, TITLE_PATTERN, "NORMAL")
        result.update(start_cpu=cpu, start_wall=wall, start_rss=program.peak_rss())

        # From here on the program's saves have threads of their own that end: the ticks of
        # /proc/PID/stat keep their time, in steps of 10 ms that would swamp a Ctrl+N, so each
        # step below counts the live threads only, to the nanosecond (no save runs during one).
        live = program.threads_cpu
        activate(window)
        wait_idle(program, clock=live)
        before = live()
        type_input()
        result["key_cpu"] = (wait_idle(program, clock=live)[1] - before) / TYPED_KEYS
        before = live()
        xdotool("key", "--clearmodifiers", "ctrl+n")
        result["append_cpu"] = wait_idle(program, clock=live)[1] - before
        # The program saves its journal a quiet second after each change, on a thread of its
        # own: each step below is measured once that save is over, so that neither the next
        # Ctrl+N, nor the C write and the close, count it or share the disk with it.
        wait_saved(program, app, typed_bytes())

        xdotool("key", "--clearmodifiers", "ctrl+v")
        wait_idle(program, clock=live)
        before = live()
        xdotool("key", "--clearmodifiers", "ctrl+n")
        result["append_large_cpu"] = wait_idle(program, clock=live)[1] - before

        wait_saved(program, app, large_input)
        (folder / "entries").write_bytes(fake_entry(large_input) + fake_entry(typed_bytes()))
        result["write_cpu"], result["write_wall"] = run_reference([
            str(refs / "reference_write"), str(memory_file), str(folder / "reference.tmt"),
            str(folder / "entries")])
        # On this kind of machine (a virtual one) a large write costs about ten times as much
        # CPU into memory that no file has used lately as into the page cache of a file just
        # removed. The C write comes right after the program's second save dropped the first
        # one's file; the close gets the same by the C write's file going now.
        (folder / "reference.tmt").unlink()
        activate(window)
        wait_idle(program)
        cpu_before = program.cpu()
        closing = time.perf_counter()
        xdotool("key", "--clearmodifiers", "ctrl+q")
        program.wait_end()
        result["close_wall"] = program.ended - closing
        result["close_cpu"] = program.total_cpu_at_end() - cpu_before
    finally:
        program.kill()

    check_saved(app / "tormel.tmt", [large_input, typed_bytes()], memory_file)
    shutil.rmtree(folder, ignore_errors=True)
    return result


def wait_saved(program, app, newest):
    """Waits until the program's own save has put the newest entry into its memory file and
    the program is idle again."""
    entry = re.compile(rb"\[[^\]\r\n]*\]\r\n" + re.escape(newest[:4096]))
    deadline = time.perf_counter() + TIMEOUT
    while True:
        with open(app / "tormel.tmt", "rb") as f:
            head = f.read(4200)
        if entry.match(head) and not any(name.startswith(".tormel-") for name in os.listdir(app)):
            wait_idle(program, clock=program.threads_cpu)
            return
        if time.perf_counter() > deadline:
            raise RuntimeError("the program never saved its memory file")
        time.sleep(0.02)


def check_saved(saved, inputs, original):
    """The memory file after the close: an entry for each input, newest first, then the old
    memory text unchanged."""
    with open(saved, "rb") as s, open(original, "rb") as o:
        head = s.read(sum(len(i) for i in inputs) + 200 * len(inputs))
        position = 0
        for text in inputs:
            entry = re.compile(rb"\[[^\]\r\n]*\]\r\n" + re.escape(text) + rb"\r\n\r\n").match(head, position)
            if not entry:
                raise RuntimeError(f"{saved} does not start with the new entries")
            position = entry.end()
        s.seek(position)
        while True:
            ours, theirs = s.read(16 * MiB), o.read(16 * MiB)
            if ours != theirs:
                raise RuntimeError(f"{saved} does not hold the old memory text after the new entries")
            if not ours:
                return


def run_peer(session, exe, memory_file):
    folder, env = session.folder()
    text_file = folder / "memory.txt"
    place(memory_file, text_file)
    program = Program([exe, str(text_file)], folder, env)
    try:
        wall, cpu, _ = wait_ready(program, ".", "")
        return {"peer_cpu": cpu, "peer_wall": wall, "peer_rss": program.peak_rss()}
    finally:
        program.kill()
        shutil.rmtree(folder, ignore_errors=True)


# --- Report ---------------------------------------------------------------------------------

def size_label(mb):
    return f"{mb:g} MiB"


def machine():
    with open("/proc/cpuinfo") as f:
        model = next((line.split(":", 1)[1].strip() for line in f if line.startswith("model name")), "?")
    with open("/proc/meminfo") as f:
        memory = int(next(line.split()[1] for line in f if line.startswith("MemTotal"))) // 1024

    def version(package):
        out = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], capture_output=True,
                             text=True).stdout
        return out or "?"
    return (f"{os.cpu_count()} CPUs ({model}), {memory} MiB memory, Linux {platform.release()}, "
            f"Qt {version('libqt6core6')}, QScintilla {version('libqscintilla2-qt6-15')}, "
            f"FeatherPad {version('featherpad')}")


def fmt(value, unit):
    if value is None:
        return "–"
    if unit == "ms":
        return f"{value * 1000:.1f}"
    if unit == "µs":
        return f"{value * 1e6:.0f}"
    if unit == "MiB":
        return f"{value / MiB:.0f}"
    return f"{value:.2f}"


COLUMNS = [  # heading, key, unit
    ("C read CPU ms", "read_cpu", "ms"), ("start CPU ms", "start_cpu", "ms"),
    ("start wall ms", "start_wall", "ms"), ("start peak RSS MiB", "start_rss", "MiB"),
    ("Qt window CPU ms", "window_cpu", "ms"), ("typing CPU µs/key", "key_cpu", "µs"),
    ("Ctrl+N 200 B CPU ms", "append_cpu", "ms"), ("Ctrl+N 1 MiB CPU ms", "append_large_cpu", "ms"),
    ("C write CPU ms", "write_cpu", "ms"), ("C write wall ms", "write_wall", "ms"),
    ("close CPU ms", "close_cpu", "ms"), ("close wall ms", "close_wall", "ms"),
    ("FeatherPad CPU ms", "peer_cpu", "ms"), ("FeatherPad RSS MiB", "peer_rss", "MiB"),
]


def report(sizes, runs, args, skipped):
    lines = [f"Run of {time.strftime('%Y-%m-%d %H:%M')}: {args.runs} pairs for each size. "
             f"Machine: {machine()}.", ""]
    if skipped:
        lines += [skipped, ""]
    lines += ["Medians of the runs (absolute times belong to this machine and this run's load):", ""]
    lines += ["| memory file | " + " | ".join(c[0] for c in COLUMNS) + " |",
              "|---|" + "---:|" * len(COLUMNS)]
    for mb in sizes:
        cells = []
        for _, key, unit in COLUMNS:
            values = [r[key] for r in runs[mb] if key in r]
            cells.append(fmt(statistics.median(values) if values else None, unit))
        lines.append(f"| {size_label(mb)} | " + " | ".join(cells) + " |")
    lines += ["", goals(sizes, runs)]
    return "\n".join(lines)


def goals(sizes, runs):
    """Each goal as a ratio taken within each pair (run r against run r), then the median."""
    rows = ["| goal | limit | median ratio | spread (min–max) | pairs | met |",
            "|---|---:|---:|---:|---:|:-:|"]

    def pairs(mb, key, base_mb, base_key, base_extra=0.0):
        if mb not in sizes or base_mb not in sizes:
            return []
        return [a[key] / (b[base_key] + base_extra) for a, b in zip(runs[mb], runs[base_mb])
                if key in a and base_key in b and b[base_key] + base_extra > 0]

    def goal(text, limit, ratios):
        if not ratios:
            rows.append(f"| {text} | {limit:g} | – | – | 0 | not measured |")
            return
        middle = statistics.median(ratios)
        rows.append(f"| {text} | {limit:g} | {middle:.2f} | {min(ratios):.2f}–{max(ratios):.2f} "
                    f"| {len(ratios)} | {'yes' if middle <= limit else 'NO'} |")

    for mb in (100, 1000):
        goal(f"start CPU {mb} MiB ÷ C read of the same file", 4, pairs(mb, "start_cpu", mb, "read_cpu"))
    for mb in (100, 1000):
        goal(f"peak RSS {mb} MiB ÷ (file size + empty-start RSS)", 1.3,
             pairs(mb, "start_rss", 0, "start_rss", mb * MiB))
    goal("start CPU 10 MiB ÷ empty start CPU", 1.5, pairs(10, "start_cpu", 0, "start_cpu"))
    goal("empty start CPU ÷ minimal Qt window with two QScintilla boxes", 1.25,
         pairs(0, "start_cpu", 0, "window_cpu"))
    goal("Ctrl+N of 1 MiB at 100 MiB ÷ at 0 MiB", 2, pairs(100, "append_large_cpu", 0, "append_large_cpu"))
    goal("Ctrl+N of 200 B at 100 MiB ÷ at 0 MiB", 1.2, pairs(100, "append_cpu", 0, "append_cpu"))
    goal("close CPU 100 MiB ÷ C write + fsync + rename + folder fsync", 1.5,
         pairs(100, "close_cpu", 100, "write_cpu"))
    goal("close wall 100 MiB ÷ C write + fsync + rename + folder fsync", 1.5,
         pairs(100, "close_wall", 100, "write_wall"))
    goal("typing CPU per key at 100 MiB ÷ at 0 MiB", 1.1, pairs(100, "key_cpu", 0, "key_cpu"))
    for mb in (10, 100):
        goal(f"start CPU {mb} MiB ÷ FeatherPad's", 0.1, pairs(mb, "start_cpu", mb, "peer_cpu"))
    return "\n".join(rows)


def update(markdown_file, text):
    content = markdown_file.read_text()
    begin, end = content.index(RESULTS_BEGIN), content.index(RESULTS_END)
    markdown_file.write_text(content[:begin + len(RESULTS_BEGIN)] + "\n" + text + "\n"
                             + content[end:])


# --- Main -----------------------------------------------------------------------------------

def build_release():
    build = ROOT / "build-bench"
    subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(build), "-j", str(os.cpu_count()), "--target", "tormel",
                    "reference_read", "reference_write", "reference_window"],
                   check=True, stdout=subprocess.DEVNULL)
    return build / "app" / "tormel", build / "bench"


def write_memory_file(path, size, base=[]):
    """A memory file of exactly size bytes; past 100 MiB the first 100 MiB over again."""
    with open(path, "wb") as f:
        while size >= 100 * MiB:
            if not base:
                base.append(memory_text(100 * MiB))
            f.write(base[0])
            size -= 100 * MiB
        f.write(memory_text(size))


def available_memory():
    with open("/proc/meminfo") as f:
        return int(next(line.split()[1] for line in f if line.startswith("MemAvailable"))) * 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--tormel", help="the program to measure (default: a Release build in build-bench)")
    parser.add_argument("--references", help="the folder of the built reference programs (with --tormel)")
    parser.add_argument("--peer", default=shutil.which("featherpad"),
                        help="the peer editor (default: featherpad when installed)")
    parser.add_argument("--no-peer", action="store_true", help="measure tormel alone")
    parser.add_argument("--sizes", default="0,1,10,100,1000", help="memory file sizes in MiB")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--update", type=Path, help="write the results into this Markdown file")
    args = parser.parse_args()

    for tool in ("Xvfb", "openbox", "xdotool", "xprop", "xdpyinfo"):
        if not shutil.which(tool):
            # 77: what ctest counts as a test that could not run here.
            print(f"SKIPPED: {tool} is missing: run scripts/setup.sh --tests", file=sys.stderr)
            sys.exit(77)
    if args.tormel:
        if not args.references:
            sys.exit("--tormel needs --references")
        exe, refs = Path(args.tormel).resolve(), Path(args.references).resolve()
    else:
        exe, refs = build_release()
    peer = None if args.no_peer else args.peer
    if not args.no_peer and not peer:
        log("FeatherPad is not installed: the peer is skipped")
    sizes = [float(s) for s in args.sizes.split(",")]
    skipped = ""
    for mb in [mb for mb in sizes if mb >= 1000]:
        # The program holds the file about once, the script and the page cache once more each.
        needed = 4 * mb * MiB
        if available_memory() < needed:
            skipped = (f"{size_label(mb)} skipped: {available_memory() // MiB} MiB of memory available, "
                       f"{needed // MiB:.0f} MiB needed.")
            log(skipped)
            sizes.remove(mb)

    work = Path(tempfile.mkdtemp(prefix="tormel-program-bench."))
    session = None
    try:
        files = {}
        for mb in sizes:
            files[mb] = work / f"memory-{mb:g}.tmt"
            write_memory_file(files[mb], int(mb * MiB))
        large_input = memory_text(MiB)
        (work / "large-input.txt").write_bytes(large_input)
        session = Session(work)
        # The large input comes from the clipboard, which the reference window's program owns.
        clipboard = subprocess.Popen([str(refs / "reference_window"), "--clipboard", str(work / "large-input.txt")],
                                     env=session.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        session.processes.append(clipboard)
        runs = {mb: [] for mb in sizes}
        for run in range(args.runs):
            for mb in sizes:
                result = run_window(session, refs / "reference_window") if mb == 0 else {}
                result.update(run_pair(session, exe, refs, files[mb], large_input))
                if peer and mb <= 100:  # FeatherPad refuses larger files
                    try:
                        result.update(run_peer(session, peer, files[mb]))
                    except RuntimeError as error:  # the peer's figure is missing from this pair
                        log(f"run {run + 1} {size_label(mb)}: FeatherPad: {error}")
                runs[mb].append(result)
                log(f"run {run + 1} {size_label(mb)}: " + ", ".join(
                    f"{key} {fmt(result[key], unit)}" for _, key, unit in COLUMNS if key in result))
        text = report(sizes, runs, args, skipped)
        print(text)
        if args.update:
            update(args.update, text)
    finally:
        if session:
            session.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
