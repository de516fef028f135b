"""The engine as pychess's hint engine, driven through pychess's own modules as
its game window and its "Analyze game" dialog drive them: the engine is
started as pychess's HINT analyzer (ANALYZING mode), given the game's first
position, then each position in turn with the analyzer's setBoard, and held
there for pychess's "max analysis time" (max_analysis_spin, 3 s by default)
and a second, as "Analyze game" holds each position. pychess sends "exit", its empty-board setboard that
stops engines which ignore "exit", "setboard FEN", "post" and "analyze".

    python3 pychess-hint.py ENGINE DIR OUT_FILE

ENGINE is started in DIR. OUT_FILE gets one JSON object a line: first
{"analyze": FEATURE} (pychess's reading of the engine's feature analyze),
then per position {"label", "fen", "hints": [...]} with every analysis that
pychess took from the engine while that position was its board: the PV as
pychess read it, the score, the depth and the text that pychess's hint panel
shows for it (prettyPrintScore). Needs an X display (a virtual one will do),
since pychess's engine players load Gtk.
"""
import asyncio
import json
import os
import sys

import gi

gi.require_version("Gtk", "3.0")

from pychess.Players.engineNest import discoverer  # noqa: E402
from pychess.System import conf  # noqa: E402
from pychess.Utils import const, prettyPrintScore  # noqa: E402
from pychess.Utils.GameModel import GameModel  # noqa: E402
from pychess.Utils.lutils.lmove import ParsingError  # noqa: E402
from pychess.Utils.Move import listToMoves, parseSAN, toSAN  # noqa: E402
from pychess.Utils.TimeModel import TimeModel  # noqa: E402
from pychess.Variants.normal import NormalBoard  # noqa: E402

GAME = ["e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "O-O"]
# Positions a user sets up (pychess sends them with setboard).
POSITIONS = [
    ("white mates in one", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1"),
    ("black to move, one legal move", "7k/8/6K1/8/8/8/8/R7 b - - 0 1"),
    ("black to move, a middlegame", "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 b - - 0 7"),
]
READY_SECONDS = 20


def game_boards():
    board = NormalBoard(setup=True)
    boards = [("the start", board)]
    for san in GAME:
        board = board.move(parseSAN(board, san))
        boards.append((f"after {san}", board))
    return boards


def hint_panel_row(board, pv, score, depth):
    """The row of pychess's hint panel (EngineAdvisor.on_analyze) for an
    analysis: the score for White and the PV in SAN, or None where the panel
    drops the line (a PV that is not legal on the board)."""
    if board is None:
        return None
    try:
        moves = listToMoves(board.clone(), pv, validate=True)
    except ParsingError:
        return None
    for_white = score if board.color == const.WHITE else -score
    sans = []
    for move in moves:
        sans.append(toSAN(board, move, True))
        board = board.move(move)
    return f"{prettyPrintScore(for_white, depth, format_mate=True)} {' '.join(sans)}"


async def analyse(engine, engine_dir, out_file):
    entry = {"name": "VornkelEngine", "protocol": "xboard", "command": engine, "md5": "",
             "workingDirectory": engine_dir}
    # GameModel.start_analyzer(HINT) does this for the engine that the user
    # chose as hint engine.
    model = GameModel(TimeModel(0, 0), NormalBoard)
    analyzer = await discoverer.initAnalyzerEngine(entry, const.ANALYZING, model.variant)
    analyzer.setOptionInitialBoard(model)
    positions = game_boards() + [(label, NormalBoard(setup=fen)) for label, fen in POSITIONS]
    current = {"index": -1}
    hints = [[] for _ in positions]

    def on_analyze(engine_player, analysis):
        if not analysis or analysis[0] is None or current["index"] < 0:
            return
        _ply, pv, score, depth, _nps = analysis[0]
        board = engine_player.board
        hints[current["index"]].append({
            "fen": board.asFen() if board is not None else None, "pv": pv, "score": score,
            "depth": depth, "shown": hint_panel_row(board, pv, score, depth)})

    analyzer.connect("analyze", on_analyze)
    with open(out_file, "w") as out:
        try:
            await asyncio.wait_for(analyzer.ready_moves_event.wait(), READY_SECONDS)
        except asyncio.TimeoutError:
            out.write(json.dumps({"analyze": None, "error": "the engine was not ready"}) + "\n")
            return analyzer
        out.write(json.dumps({"analyze": analyzer.features.get("analyze")}) + "\n")
        out.flush()
        spin = conf.get("max_analysis_spin")
        for index, (label, board) in enumerate(positions):
            current["index"] = index
            analyzer.setBoard(board)
            # pychess stops the analysis after `spin` seconds; the next
            # position comes a second later (not 0.1 s as in "Analyze game"),
            # so that this stop never falls on the next position's start.
            await asyncio.sleep(spin + 1)
            current["index"] = -1
            out.write(json.dumps({"label": label, "fen": board.asFen(), "hints": hints[index]}) + "\n")
            out.flush()
        print(f"{len(positions)} positions analysed, {spin}s each")
    return analyzer


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    analyzer = loop.run_until_complete(analyse(*sys.argv[1:]))
    analyzer.end(const.KILLED, const.UNKNOWN_REASON)
    loop.run_until_complete(asyncio.sleep(0.5))
    # pychess's own tasks do not all end with the engine; the work is done.
    loop.set_exception_handler(lambda _loop, _context: None)
    sys.stdout.flush()
    os._exit(0)


if __name__ == "__main__":
    main()
