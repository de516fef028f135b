"""The engine as pychess's hint engine over the ten positions of a game, with
pychess's windows drawn: driven through pychess's own modules as in
pychess-hint.py, but with GLib's main context run beside asyncio's loop as
pychess's own program runs it, so that a dialog that pychess opens (its
engine player opens one for each "tellusererror" line) is mapped on the X
display. pychess sends its analyzer "exit", an empty-board setboard, then
"setboard FEN", "post" and "analyze" for each position.

    python3 pychess-dialogs.py ENGINE DIR OUT_FILE

ENGINE is started in DIR. OUT_FILE gets one JSON object a line, per position
{"label", "fen", "hints", "dialogs": [...]}: how many analyses pychess took
from the engine there, and the text of every message dialog that pychess
had open at the end of it. After the last position it prints "positions
analysed" and keeps its windows up for DIALOG_SECONDS (default 20), so that
the caller can look for them on the screen and take a screenshot.
"""
import asyncio
import json
import os
import sys

import gi

gi.require_version("Gtk", "3.0")

from gi.repository import GLib, Gtk  # noqa: E402
from pychess.Players.engineNest import discoverer  # noqa: E402
from pychess.System import conf  # noqa: E402
from pychess.Utils import const  # noqa: E402
from pychess.Utils.GameModel import GameModel  # noqa: E402
from pychess.Utils.Move import parseSAN  # noqa: E402
from pychess.Utils.TimeModel import TimeModel  # noqa: E402
from pychess.Variants.normal import NormalBoard  # noqa: E402

# Ten moves of a Queen's Gambit, each position analysed in turn; the first
# ones are in the engine's book.
GAME = ["d4", "d5", "c4", "e6", "Nc3", "Nf6", "Bg5", "Be7", "e3", "O-O"]
READY_SECONDS = 20
DIALOG_SECONDS = float(os.environ.get("DIALOG_SECONDS", "20"))


def glib_update(main_context, loop):
    """pychess's own way of running Gtk: GLib's pending events every 10 ms."""
    while main_context.pending():
        main_context.iteration(False)
    loop.call_later(0.01, glib_update, main_context, loop)


def open_dialogs():
    """The text of every message dialog that is shown."""
    texts = []
    for window in Gtk.Window.list_toplevels():
        if isinstance(window, Gtk.MessageDialog) and window.get_visible():
            texts.append(window.get_property("text") or "")
    return texts


def game_positions():
    board = NormalBoard(setup=True)
    positions = []
    for san in GAME:
        board = board.move(parseSAN(board, san))
        positions.append((f"after {san}", board))
    return positions


async def analyse(engine, engine_dir, out_file):
    entry = {"name": "VornkelEngine", "protocol": "xboard", "command": engine, "md5": "",
             "workingDirectory": engine_dir}
    model = GameModel(TimeModel(0, 0), NormalBoard)
    analyzer = await discoverer.initAnalyzerEngine(entry, const.ANALYZING, model.variant)
    analyzer.setOptionInitialBoard(model)
    hints = {"count": 0}

    def on_analyze(_engine_player, analysis):
        if analysis and analysis[0] is not None:
            hints["count"] += 1

    analyzer.connect("analyze", on_analyze)
    with open(out_file, "w") as out:
        try:
            await asyncio.wait_for(analyzer.ready_moves_event.wait(), READY_SECONDS)
        except asyncio.TimeoutError:
            out.write(json.dumps({"error": "the engine was not ready"}) + "\n")
            return analyzer
        spin = conf.get("max_analysis_spin")
        for label, board in game_positions():
            hints["count"] = 0
            analyzer.setBoard(board)
            await asyncio.sleep(spin + 1)
            out.write(json.dumps({"label": label, "fen": board.asFen(), "hints": hints["count"],
                                  "dialogs": open_dialogs()}) + "\n")
            out.flush()
    print(f"{len(GAME)} positions analysed, {spin}s each", flush=True)
    await asyncio.sleep(DIALOG_SECONDS)
    return analyzer


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    glib_update(GLib.MainContext.default(), loop)
    analyzer = loop.run_until_complete(analyse(*sys.argv[1:]))
    analyzer.end(const.KILLED, const.UNKNOWN_REASON)
    loop.run_until_complete(asyncio.sleep(0.5))
    # pychess's own tasks do not all end with the engine; the work is done.
    loop.set_exception_handler(lambda _loop, _context: None)
    sys.stdout.flush()
    os._exit(0)


if __name__ == "__main__":
    main()
