#!/usr/bin/env python3
"""Figures of two builds side by side, from one interleaved run.

Run by scripts/bench-compare, which builds both. Each round runs every
timed figure once for each build, the build going first swapping from round
to round, so that a machine busy with other work slows both alike; the
medians over the rounds are compared. Prints figures only: nothing here
passes or fails on time.
"""
import argparse
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
MIDDLEGAMES = [
    ("kiwipete", KIWIPETE),
    ("italian castled", "r1bq1rk1/pppp1ppp/2n2n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 1"),
    ("chigorin", "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 b - - 0 13"),
    ("pins", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"),
]
PERFT_DEPTH = 5
GAME_PLIES = 80
GAME_CLOCK_CS = 60000  # a clock that no level-5 search comes near spending


def run_timed(command, cwd=None, stdin_text=None):
    """Runs a program; its stdout, stderr, wall seconds and minor page faults."""
    start = time.monotonic()
    process = subprocess.Popen(command, cwd=cwd, stdin=subprocess.PIPE if stdin_text else None,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    out, err = process.communicate(stdin_text)
    seconds = time.monotonic() - start
    faults = child_faults_since_last_call()
    if process.returncode != 0:
        sys.exit(f"compare: {' '.join(command[:2])} failed ({process.returncode}): {err.strip()}")
    return out, err, seconds, faults


_usage_seen = [0, 0.0, 0.0]
_last_cpu = [0.0, 0.0]


def child_faults_since_last_call():
    """Minor page faults of the children waited for since the last call (one child here);
    their user and system CPU seconds are left in _last_cpu."""
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    faults = usage.ru_minflt - _usage_seen[0]
    _last_cpu[0] = usage.ru_utime - _usage_seen[1]
    _last_cpu[1] = usage.ru_stime - _usage_seen[2]
    _usage_seen[:] = [usage.ru_minflt, usage.ru_utime, usage.ru_stime]
    return faults


class Build:
    def __init__(self, name, folder):
        self.name = name
        self.tool = os.path.join(folder, "vornkel-dev")
        self.engine_dir = os.path.join(folder, "engine")
        self.figures = {}

    def add(self, figure, value):
        self.figures.setdefault(figure, []).append(value)

    def median(self, figure):
        values = self.figures.get(figure)
        return statistics.median(values) if values else None


def bench(build):
    out, _, _, _ = run_timed([build.tool, "bench"])
    rows = {}
    for line in out.splitlines():
        match = re.match(r"(.+?)\s{2,}(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s+([\d.]+)\s", line)
        if match:
            rows[match.group(1).strip()] = match
    total = rows.pop("total")
    rows.pop("first pass total", None)
    build.add("bench nodes/s", float(total.group(4)))
    build.add("bench bytes/node", float(total.group(6)))
    build.add("level-5 ms per move (bench median)",
              statistics.median(float(m.group(3)) for m in rows.values()))
    signature = re.search(r"bench signature: (\d+) nodes", out).group(1)
    build.add("bench signature", int(signature))


def fresh_searches(build):
    """Wall time, and apart from it the process's own CPU time and the system's
    (on a virtual machine mostly its first touch of the tree's pages, whose
    cost varies from run to run with the host)."""
    nodes_total, seconds_total, faults_total = 0, 0.0, 0
    user_total, system_total = 0.0, 0.0
    for name, fen in MIDDLEGAMES:
        out, err, seconds, faults = run_timed(
            [build.tool, "search", fen, "--seed", "1", "--log", os.devnull])
        nodes = int(re.search(r"search: (\d+) nodes", err).group(1))
        peak = int(re.search(r"peak (\d+) bytes", err).group(1))
        nodes_total += nodes
        seconds_total += seconds
        faults_total += faults
        user_total += _last_cpu[0]
        system_total += _last_cpu[1]
        build.add(f"search move: {name}", out.strip())
        if name == "kiwipete":
            build.add("kiwipete level 5 bytes/node", peak / nodes)
            build.add("kiwipete search page faults", faults)
    build.add("fresh-process search nodes/s", nodes_total / seconds_total)
    build.add("fresh-process search nodes per user CPU second", nodes_total / user_total)
    build.add("fresh-process search system CPU s (4 searches)", system_total)


def perft(build):
    out, _, seconds, _ = run_timed([build.tool, "perft", KIWIPETE, str(PERFT_DEPTH)])
    build.add("perft 5 kiwipete s", seconds)


def stockfish_perft():
    """Seconds for stockfish's `go perft 5` on kiwipete, or None without it."""
    program = shutil.which("stockfish") or shutil.which("stockfish", path="/usr/games")
    if program is None:
        return None
    process = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True, bufsize=1)
    try:
        process.stdin.write(f"uci\nisready\nposition fen {KIWIPETE}\n")
        process.stdin.flush()
        while process.stdout.readline().strip() != "readyok":
            pass
        start = time.monotonic()
        process.stdin.write(f"go perft {PERFT_DEPTH}\n")
        process.stdin.flush()
        for line in process.stdout:
            if line.startswith("Nodes searched"):
                return time.monotonic() - start
        return None
    finally:
        process.stdin.write("quit\n")
        process.stdin.close()
        process.wait(timeout=30)


def minor_faults(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[7])  # field 10 of the file: minflt


class Engine:
    """One engine process in a scratch copy of the engine folder."""

    def __init__(self, engine_dir, folder):
        for name in os.listdir(engine_dir):
            shutil.copy(os.path.join(engine_dir, name), folder)
        self.folder = folder
        program = os.path.join(folder, "VornkelEngine")
        self.process = subprocess.Popen([program], cwd=folder, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True, bufsize=1)
        self.send("xboard\nprotover 2\n")
        while "done=1" not in self.process.stdout.readline():
            pass
        self.send("new\n")

    def send(self, text):
        self.process.stdin.write(text)
        self.process.stdin.flush()

    def searched_moves(self):
        """Searched moves so far: each writes its choice to the debug log."""
        count = 0
        for name in ("VornkelDebugFile_WHITE.txt", "VornkelDebugFile_BLACK.txt"):
            path = os.path.join(self.folder, name)
            if os.path.exists(path):
                with open(path, errors="replace") as log:
                    count += log.read().count("S-a ales nodul")
        return count

    def play(self, opponent_move):
        """Hands over the clock and the opponent's move (or "go"): the reply, the
        page faults it cost and whether it was searched (not from the book)."""
        before, searched = minor_faults(self.process.pid), self.searched_moves()
        self.send(f"time {GAME_CLOCK_CS}\notime {GAME_CLOCK_CS}\n")
        self.send("go\n" if opponent_move is None else f"usermove {opponent_move}\n")
        while True:
            line = self.process.stdout.readline()
            if not line or "resign" in line or "Stalemate" in line:
                return None, 0, False
            if line.startswith("move "):
                cost = minor_faults(self.process.pid) - before
                return line.split()[1], cost, self.searched_moves() > searched

    def close(self):
        try:
            self.send("quit\n")
        except BrokenPipeError:
            pass
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def game_faults(build):
    """Self-play: page faults of each searched move of either engine."""
    if not os.path.exists(os.path.join(build.engine_dir, "VornkelEngine")):
        return
    with tempfile.TemporaryDirectory() as white_dir, tempfile.TemporaryDirectory() as black_dir:
        engines = [Engine(build.engine_dir, white_dir), Engine(build.engine_dir, black_dir)]
        faults = [[], []]  # per side, searched moves only
        try:
            move = None
            for ply in range(GAME_PLIES):
                move, cost, searched = engines[ply % 2].play(move)
                if move is None:
                    break
                if searched:
                    faults[ply % 2].append(cost)
        finally:
            for engine in engines:
                engine.close()
    firsts = [side[0] for side in faults if side]
    later = [cost for side in faults for cost in side[1:]]
    build.add("game: searched moves", sum(len(side) for side in faults))
    if firsts:
        build.add("game: page faults, first searched move (mean of sides)",
                  statistics.mean(firsts))
    if later:
        build.add("game: page faults per later searched move, mean", statistics.mean(later))
        build.add("game: page faults per later searched move, max", max(later))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--old", required=True)
    parser.add_argument("--new", required=True)
    parser.add_argument("--old-name", default="old")
    parser.add_argument("--new-name", default="new")
    parser.add_argument("--rounds", type=int, default=7)
    options = parser.parse_args()
    builds = [Build(options.old_name, options.old), Build(options.new_name, options.new)]
    stockfish = []
    for round_number in range(options.rounds):
        order = builds if round_number % 2 == 0 else builds[::-1]
        print(f"round {round_number + 1} of {options.rounds}", file=sys.stderr, flush=True)
        for measure in (bench, fresh_searches, perft):
            for build in order:
                measure(build)
        seconds = stockfish_perft()
        if seconds is not None:
            stockfish.append(seconds)
    for build in builds:
        game_faults(build)
    report(builds, stockfish)


def report(builds, stockfish):
    old, new = builds
    print(f"{'figure':<58} {old.name:>14} {new.name:>14} {'new/old':>8}")
    names = list(dict.fromkeys(list(old.figures) + list(new.figures)))
    for figure in names:
        values = [build.figures.get(figure) for build in builds]
        if values[0] and isinstance(values[0][0], str) or values[1] and isinstance(values[1][0], str):
            shown = [",".join(sorted(set(v))) if v else "-" for v in values]
            print(f"{figure:<58} {shown[0]:>14} {shown[1]:>14}")
            continue
        medians = [build.median(figure) for build in builds]
        ratio = medians[1] / medians[0] if medians[0] and medians[1] is not None else None
        cells = [f"{m:14.6g}" if m is not None else f"{'-':>14}" for m in medians]
        print(f"{figure:<58} {cells[0]} {cells[1]} {ratio:8.3f}" if ratio is not None
              else f"{figure:<58} {cells[0]} {cells[1]}")
    signatures = [set(build.figures["bench signature"]) for build in builds]
    print("bench signature " + ("unchanged" if signatures[0] == signatures[1] else
                                f"CHANGED: {signatures[0]} -> {signatures[1]}"))
    if stockfish:
        sf = statistics.median(stockfish)
        print(f"stockfish go perft {PERFT_DEPTH} kiwipete: {sf:.3f} s (median of {len(stockfish)});"
              f" perft time / stockfish's: {old.name} {old.median('perft 5 kiwipete s') / sf:.2f},"
              f" {new.name} {new.median('perft 5 kiwipete s') / sf:.2f}")
    else:
        print("stockfish not installed: no perft comparison (scripts/install-test-deps installs it)")


if __name__ == "__main__":
    main()
