"""One game in Debian's pychess, driven through its own modules as its game
window drives them, with its default settings: its opening book plays the
first plies of both engines (the engine gets those moves in force mode, then
"go"). VornkelEngine plays COLOUR against an XBoard engine from Debian.

    python3 pychess-game.py ENGINE DIR COLOUR OPPONENT OPPONENT_DIR MOVES_FILE

Writes MOVES_FILE for `games.mjs check --moves`: the players, every move of
the game in long algebraic notation as pychess applied it, then
"end RESULT REASON" (pychess's names; an engine's invalid move ends the game
with WON_ADJUDICATION for the other side, logged as InvalidMove). Needs an X
display (a virtual one will do), since pychess's engine players load Gtk.
"""
import asyncio
import logging
import os
import sys

import gi

gi.require_version("Gtk", "3.0")

from pychess.Players.engineNest import discoverer  # noqa: E402
from pychess.System import conf  # noqa: E402
from pychess.Utils import const  # noqa: E402
from pychess.Utils.GameModel import GameModel  # noqa: E402
from pychess.Utils.TimeModel import TimeModel  # noqa: E402
from pychess.Variants.normal import NormalBoard  # noqa: E402

SECONDS = 120  # each side's clock, no increment
STRENGTH = 20  # pychess's full strength: no time handicap, no depth limit


class ErrorLines(logging.Handler):
    """Keeps pychess's error lines (an invalid move is logged as one)."""

    def __init__(self):
        super().__init__(logging.ERROR)
        self.lines = []

    def emit(self, record):
        self.lines.append(record.getMessage().splitlines()[0])


def reason_name(value):
    prefixes = ("WON_", "DRAW_", "ABORTED_", "ADJOURNED_", "WHITE_", "BLACK_", "DISCONNECTED",
                "UNKNOWN_REASON", "PRACTICE_")
    for name in dir(const):
        if name.startswith(prefixes) and getattr(const, name) == value:
            return name
    return str(value)


def result_text(status):
    return {const.WHITEWON: "1-0", const.BLACKWON: "0-1", const.DRAW: "1/2-1/2"}.get(status, "*")


async def play(engine, engine_dir, colour, opponent, opponent_dir, moves_file):
    errors = ErrorLines()
    logging.getLogger().addHandler(errors)
    ours = {"name": "VornkelEngine", "protocol": "xboard", "command": engine, "md5": "",
            "workingDirectory": engine_dir}
    theirs = {"name": opponent, "protocol": "xboard", "command": opponent, "md5": "",
              "workingDirectory": opponent_dir}
    white, black = (ours, theirs) if colour == "white" else (theirs, ours)
    print(f"pychess book: {conf.get('opening_file_entry')}, first {conf.get('book_depth_max')} plies")
    model = GameModel(TimeModel(SECONDS, 0), NormalBoard)
    players = [await discoverer.initPlayerEngine(entry, side, STRENGTH, NormalBoard, SECONDS, 0)
               for entry, side in ((white, const.WHITE), (black, const.BLACK))]
    model.setPlayers(players)
    ended = asyncio.Event()
    model.connect("game_ended", lambda _model, _reason: ended.set())
    model.start()
    await ended.wait()
    reason = reason_name(model.reason)
    with open(moves_file, "w") as out:
        out.write(f"white {white['name']}\nblack {black['name']}\n")
        for move in model.moves:
            out.write(f"move {move.as_uci()}\n")
        invalid = [line for line in errors.lines if "InvalidMove" in line]
        out.write(f"end {result_text(model.status)} {reason}"
                  f"{' invalid move: ' + invalid[0] if invalid else ''}\n")
    print(f"{len(model.moves)} plies, {result_text(model.status)} {reason}")
    for player in players:
        player.end(model.status, model.reason)


def main():
    if len(sys.argv) != 7:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    loop.run_until_complete(play(*sys.argv[1:]))
    # pychess's own tasks do not all end with the game (some fail while they
    # are cancelled); the game is decided, and the process ends here.
    loop.set_exception_handler(lambda _loop, _context: None)
    sys.stdout.flush()
    logging.shutdown()
    os._exit(0)


if __name__ == "__main__":
    main()
