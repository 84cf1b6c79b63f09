#!/usr/bin/env python3
"""The memory box's own costs, in pairs, on a private Xvfb (and at-spi bus), medians with spread.

  typing    the whole program: GUI-thread CPU per key typed into the memory box near the end
            (an old entry) against at the top, the two turns in one program, their order
            swapped each run;
  wrap      box_bench wrap: CPU until idle and peak RSS with wrap on against off, at each size,
            and with an entry put in while the start's wrapping runs;
  note      box_bench note: the first entry's GUI-thread CPU with a screen reader's bus
            (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1) against without, and with the index built by
            the entry, as before the box kept one;
  program-note  the whole program: the first Ctrl+N's GUI-thread CPU and the start's CPU
            with the screen reader's bus against without;
  long      box_bench note with one line of 8 and 16 MiB: the longest stall of the start and of
            the entry, the screen reader's answer.

  python3 bench/box_bench.py --build build [--sizes 1,10,40,100] [--runs 5] [--only typing,wrap]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import program_bench as pb  # noqa: E402

MiB = 1 << 20


def spread(values):
    if not values:
        return "–"
    return f"{statistics.median(values):.2f} ({min(values):.2f}–{max(values):.2f})"


def gui_cpu(program):
    """CPU seconds of the GUI thread alone: the saves' threads are not in it."""
    with open(f"/proc/{program.pid}/task/{program.pid}/schedstat") as f:
        return int(f.read().split()[0]) / 1e9


def type_keys(keys):
    pb.xdotool("type", "--delay", "50", "a" * keys)


def program_in_folder(folder, exe, memory_file, env):
    """The program started in a folder of its own with the memory file beside it."""
    app = folder / "app"
    app.mkdir()
    shutil.copy2(exe, app / "tormel")
    pb.place(memory_file, app / "tormel.tmt")
    return pb.Program([str(app / "tormel")], app, env)


def program_typing(session, exe, memory_file, keys, end_first):
    folder, env = session.folder()
    program = program_in_folder(folder, exe, memory_file, env)
    clock = lambda: gui_cpu(program)  # noqa: E731
    try:
        _, _, window = pb.wait_ready(program, pb.TITLE_PATTERN, "NORMAL")
        pb.activate(window)
        pb.xdotool("key", "F6")
        pb.wait_idle(program, clock=clock)
        result = {}
        for place in (("end", "top") if end_first else ("top", "end")):
            # Into an old entry: a few lines up from the end, at a line's start.
            moves = ["ctrl+End", "Up", "Up", "Up", "Home"] if place == "end" else ["ctrl+Home"]
            pb.xdotool("key", *moves)
            pb.wait_idle(program, clock=clock)
            before = clock()
            type_keys(keys)
            result[place] = (pb.wait_idle(program, clock=clock)[1] - before) / keys
        return result
    finally:
        program.kill()
        shutil.rmtree(folder, ignore_errors=True)


def program_note(session, exe, memory_file, env):
    """The whole program: start CPU, then the first Ctrl+N's GUI-thread CPU until idle."""
    folder, _ = session.folder()
    env = dict(env, HOME=str(folder / "home"), XDG_RUNTIME_DIR=str(folder / "runtime"))
    program = program_in_folder(folder, exe, memory_file, env)
    clock = lambda: gui_cpu(program)  # noqa: E731
    try:
        _, start_cpu, window = pb.wait_ready(program, pb.TITLE_PATTERN, "NORMAL")
        pb.activate(window)
        pb.xdotool("type", "--delay", "20", "a note")
        pb.wait_idle(program, clock=clock)
        before = clock()
        pb.xdotool("key", "--clearmodifiers", "ctrl+n")
        return {"start_cpu": start_cpu, "note_cpu": pb.wait_idle(program, clock=clock)[1] - before}
    finally:
        program.kill()
        shutil.rmtree(folder, ignore_errors=True)


def box_bench(box, env, *args):
    out = subprocess.run([str(box), *map(str, args)], env=env, capture_output=True, text=True,
                         timeout=1800, check=True).stdout
    return {k: float(v) for k, v in (line.split() for line in out.splitlines() if line.strip())}


def start_accessibility_bus(session):
    """A session bus and an at-spi bus of this run's own, as tests/e2e/accessibility_test.sh does."""
    if not shutil.which("dbus-daemon") or not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        return None
    read, write = os.pipe()
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", f"--print-address={write}"],
                           pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    session.processes.append(bus)
    address = os.read(read, 4096).decode().splitlines()[0]
    os.close(read)
    env = dict(session.env, DBUS_SESSION_BUS_ADDRESS=address, QT_ACCESSIBILITY="1",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    env.pop("NO_AT_BRIDGE", None)
    session.processes.append(subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                              env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    time.sleep(1)
    return env


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", type=Path, default=pb.ROOT / "build", help="a build folder with app/tormel and bench/box_bench")
    parser.add_argument("--sizes", default="1,10,40,100")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--keys", type=int, default=40)
    parser.add_argument("--only", default="typing,wrap,note,program-note,long")
    args = parser.parse_args()
    exe, box = args.build.resolve() / "app" / "tormel", args.build.resolve() / "bench" / "box_bench"
    sizes = [float(s) for s in args.sizes.split(",")]
    only = args.only.split(",")
    work = Path(tempfile.mkdtemp(prefix="tormel-box-bench."))
    session = None
    try:
        session = pb.Session(work)
        env = dict(session.env, QT_QPA_PLATFORM="xcb")
        if "typing" in only:
            for mb in sizes:
                memory_file = work / f"memory-{mb:g}.tmt"
                pb.write_memory_file(memory_file, int(mb * MiB))
                ratios, tops, ends = [], [], []
                for run in range(args.runs):
                    r = program_typing(session, exe, memory_file, args.keys, run % 2 == 1)
                    tops.append(r["top"] * 1e3), ends.append(r["end"] * 1e3), ratios.append(r["end"] / r["top"])
                    pb.log(f"typing {mb:g} MiB run {run + 1}: top {tops[-1]:.2f} ms, end {ends[-1]:.2f} ms")
                print(f"| typing {mb:g} MiB | top {spread(tops)} ms/key | near the end {spread(ends)} ms/key "
                      f"| end ÷ top {spread(ratios)} |", flush=True)
                memory_file.unlink()
        if "wrap" in only:
            for mb in sizes:
                rows = {"off": [], "on": [], "on, entry at 2 s": []}
                for run in range(args.runs):
                    order = [("off", 0, -1), ("on", 1, -1), ("on, entry at 2 s", 1, 2000)]
                    for name, wrap, note_at in (order if run % 2 == 0 else order[::-1]):
                        rows[name].append(box_bench(box, env, "wrap", "--mib", f"{mb:g}", "--wrap", wrap,
                                                    "--note-at-ms", note_at))
                    pb.log(f"wrap {mb:g} MiB run {run + 1}: " + ", ".join(
                        f"{n} {v[-1]['cpu_ms']:.0f} ms {v[-1]['rss_mib']:.0f} MiB" for n, v in rows.items()))
                off = rows["off"]
                for name, values in rows.items():
                    cpu = [v["cpu_ms"] / 1e3 for v in values]
                    rss = [v["rss_mib"] for v in values]
                    print(f"| wrap {name} {mb:g} MiB | CPU until idle {spread(cpu)} s "
                          f"| ÷ off {spread([v['cpu_ms'] / o['cpu_ms'] for v, o in zip(values, off)])} "
                          f"| peak RSS {spread(rss)} MiB | ÷ off {spread([v['rss_mib'] / o['rss_mib'] for v, o in zip(values, off)])} "
                          f"| longest stall {spread([v['stall_ms'] for v in values])} ms |", flush=True)
        accessible = start_accessibility_bus(session) if {"note", "program-note", "long"} & set(only) else None
        if accessible is None and {"note", "program-note", "long"} & set(only):
            pb.log("no at-spi bus launcher: the screen reader's figures are skipped")
        accessible = accessible and dict(accessible, QT_QPA_PLATFORM="xcb")
        if "note" in only and accessible:
            for mb in sizes:
                on, off, asked = [], [], []
                for run in range(args.runs):
                    trio = [(off, env, 0), (on, accessible, 0), (asked, accessible, 1)]
                    for values, e, when_asked in (trio if run % 2 == 0 else trio[::-1]):
                        values.append(box_bench(box, e, "note", "--mib", f"{mb:g}", "--index-when-asked", when_asked))
                if not all(v.get("accessible") for v in on):
                    pb.log("the screen reader's bus was not seen by the program")
                print(f"| first entry {mb:g} MiB | off {spread([v['note_ms'] for v in off])} ms "
                      f"| on {spread([v['note_ms'] for v in on])} ms "
                      f"| on ÷ off {spread([a['note_ms'] / b['note_ms'] for a, b in zip(on, off)])} "
                      f"| index built by the entry {spread([v['note_ms'] for v in asked])} ms, ÷ off "
                      f"{spread([a['note_ms'] / b['note_ms'] for a, b in zip(asked, off)])} |", flush=True)
        if "program-note" in only and accessible:
            for mb in sizes:
                memory_file = work / f"memory-{mb:g}.tmt"
                pb.write_memory_file(memory_file, int(mb * MiB))
                on, off = [], []
                for run in range(args.runs):
                    pair = [(off, session.env), (on, accessible)]
                    for values, e in (pair if run % 2 == 0 else pair[::-1]):
                        values.append(program_note(session, exe, memory_file, e))
                    pb.log(f"program note {mb:g} MiB run {run + 1}: off {off[-1]}, on {on[-1]}")
                print(f"| program, first Ctrl+N {mb:g} MiB | off {spread([v['note_cpu'] * 1e3 for v in off])} ms "
                      f"| on {spread([v['note_cpu'] * 1e3 for v in on])} ms "
                      f"| on ÷ off {spread([a['note_cpu'] / b['note_cpu'] for a, b in zip(on, off)])} "
                      f"| start CPU on ÷ off {spread([a['start_cpu'] / b['start_cpu'] for a, b in zip(on, off)])} |",
                      flush=True)
                memory_file.unlink()
        if "long" in only:
            for line_mb in (8, 16):
                for name, e in (("off", env), ("on", accessible)):
                    if e is None:
                        continue
                    for wrap in (0, 1):
                        values = [box_bench(box, e, "note", "--mib", 1, "--long-line-mib", line_mb, "--wrap", wrap)
                                  for _ in range(max(1, args.runs // 2))]
                        answer = (f"| answer {spread([v['answer_ms'] for v in values])} ms"
                                  if "answer_ms" in values[0] else "|")
                        print(f"| line of {line_mb} MiB, accessibility {name}, wrap {wrap} "
                              f"| start's longest stall {spread([v['start_stall_ms'] for v in values])} ms "
                              f"| entry {spread([v['note_ms'] for v in values])} ms, longest stall "
                              f"{spread([v['note_stall_ms'] for v in values])} ms {answer} |", flush=True)
    finally:
        if session:
            session.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
