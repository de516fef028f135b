// Plays one whole game against the real engine, as a front end would, with
// the engine started through any command (valgrind, or the engine itself
// when it is built with a sanitizer):
//
//   vornkel-game-driver --white|--black --data DIR [--seed N] [--plies N]
//                       [--search-ms MS] -- COMMAND ARGS...
//
// The engine runs in a scratch folder holding the data files of DIR. The
// opponent plays seeded random legal moves, captures first, and the clock
// line before each of its moves gives the engine about MS of search. The
// game ends when a side has no legal move, when the engine concedes, or at
// the ply limit; then "result" and "quit" are sent. Every move the engine
// sends must be legal. The exit status is 0 when the game went through and
// the engine ended with status 0 (a memory checker makes it non-zero when
// it found a fault); the engine's standard error is shown at the end.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/LegalMoves.h"
#include "board/SlidingAttacks.h"

namespace fs = std::filesystem;

namespace {

// Under valgrind the engine is many times slower; a read that waits longer
// than this is a hang.
constexpr int READ_GUARD_MS = 180000;

struct Options {
  bool engineWhite = true;
  std::string data;
  unsigned seed = 1;
  int plies = 200;
  int searchMs = 300;
  std::vector<std::string> command;
};

[[noreturn]] void usage() {
  std::cerr << "usage: vornkel-game-driver --white|--black --data DIR [--seed N] [--plies N] "
               "[--search-ms MS] -- COMMAND ARGS...\n";
  std::exit(2);
}

Options readOptions(int argc, char** argv) {
  Options o;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--white")
      o.engineWhite = true;
    else if (a == "--black")
      o.engineWhite = false;
    else if (a == "--data" && hasValue)
      o.data = argv[++i];
    else if (a == "--seed" && hasValue)
      o.seed = static_cast<unsigned>(std::atoi(argv[++i]));
    else if (a == "--plies" && hasValue)
      o.plies = std::atoi(argv[++i]);
    else if (a == "--search-ms" && hasValue)
      o.searchMs = std::atoi(argv[++i]);
    else
      usage();
  }
  // The engine starts in its own folder: programs named by a relative path
  // are found from here.
  for (++i; i < argc; ++i) {
    const std::string a = argv[i];
    o.command.push_back(a.find('/') != std::string::npos && fs::exists(a) ? fs::absolute(a).string()
                                                                          : a);
  }
  if (o.command.empty() || o.data.empty()) usage();
  return o;
}

class Engine {
public:
  Engine(const Options& options, const fs::path& folder) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) fail("no pipes");
    pid_ = fork();
    if (pid_ < 0) fail("no fork");
    if (pid_ == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      const int err = open((folder / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err >= 0) dup2(err, STDERR_FILENO);
      for (int fd : {in[0], in[1], out[0], out[1], err}) close(fd);
      if (chdir(folder.c_str()) != 0) _exit(126);
      std::vector<char*> args;
      for (const std::string& a : options.command) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toEngine_ = in[1];
    fromEngine_ = out[0];
  }

  void send(const std::string& line) {
    const std::string text = line + "\n";
    if (write(toEngine_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
      fail("the engine stopped reading before \"" + line + "\"");
    transcript_ += "> " + line + "\n";
  }

  // The next line the engine writes; false when its output has ended.
  bool readLine(std::string& line) {
    for (;;) {
      const size_t end = pending_.find('\n');
      if (end != std::string::npos) {
        line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        transcript_ += "< " + line + "\n";
        return true;
      }
      pollfd fd = {fromEngine_, POLLIN, 0};
      if (poll(&fd, 1, READ_GUARD_MS) == 0) fail("the engine said nothing for too long");
      char buffer[4096];
      const ssize_t n = read(fromEngine_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      pending_.append(buffer, static_cast<size_t>(n));
    }
  }

  // Closes the engine's input and waits for it; its exit status, or 128 +
  // the signal that ended it.
  int finish() {
    close(toEngine_);
    std::string line;
    while (readLine(line)) {
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    close(fromEngine_);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  [[noreturn]] void fail(const std::string& why) {
    std::cerr << "game driver: " << why << "\n--- the game so far ---\n" << transcript_;
    if (pid_ > 0) kill(pid_, SIGKILL);
    std::exit(1);
  }

private:
  pid_t pid_ = -1;
  int toEngine_ = -1, fromEngine_ = -1;
  std::string pending_, transcript_;
};

struct Move {
  std::string san;
  bool capture;
};

std::vector<Move> legalMoves(const ChessBoard& board, uint8_t colour) {
  std::vector<Move> moves;
  const uint64_t enemy = board.getAllBoardOf(1 - colour);
  forEachLegalMove<false>(board, colour, [&](int from, int to, uint8_t piece, const ChessBoard&) {
    char* san = board.getSANofMove(colour, from, to, piece);
    moves.push_back({san, from >= 0 && (enemy & board_detail::bit(to)) != 0});
    std::free(san);
    return true;
  });
  return moves;
}

// En passant, which the move generation leaves out: the pawn's diagonal
// step behind an enemy pawn that has just made its double step.
std::string enPassantText(const ChessBoard& board, uint8_t colour, int lastFrom, int lastTo) {
  const int forward = colour == WHITE ? 8 : -8;
  if (lastTo < 0 || lastFrom - lastTo != 2 * forward) return "";
  if (!(board.board(1 - colour, PAWN) & board_detail::bit(lastTo))) return "";
  std::string texts;
  for (int side : {-1, 1}) {
    const int from = lastTo + side;
    if (from < 0 || from > 63 || from / 8 != lastTo / 8) continue;
    if (!(board.board(colour, PAWN) & board_detail::bit(from))) continue;
    char* san = board.getSANofMove(colour, from, lastTo + forward, PAWN);
    texts += std::string(" ") + san + " ";
    std::free(san);
  }
  return texts;
}

// The square a pawn's double step left from and went to, read from its SAN
// ("e4" after the pawn stood on e2); -1 for any other move.
void doubleStep(const ChessBoard& before, uint8_t colour, const std::string& san, int& from,
                int& to) {
  from = to = -1;
  if (san.size() < 2 || san[0] < 'a' || san[0] > 'h' || san[1] < '1' || san[1] > '8') return;
  if (san.size() > 2 && san[2] != '+' && san[2] != '#') return;
  const int target = (san[0] - 'a') + 8 * (san[1] - '1');
  const int start = target - (colour == WHITE ? 16 : -16);
  if ((colour == WHITE && san[1] == '4') || (colour == BLACK && san[1] == '5'))
    if (before.board(colour, PAWN) & board_detail::bit(start)) from = start, to = target;
}

class Game {
public:
  Game(const Options& options, Engine& engine)
      : options_(options), engine_(engine), engineColour_(options.engineWhite ? WHITE : BLACK),
        random_(options.seed) {
    board_.InitializePieces();
  }

  // Plays to the end; a description of how it ended.
  std::string play() {
    engine_.send("xboard");
    engine_.send("protover 2");
    for (const char* line : {"new", "random", "level 40 5 0", "post", "hard", "easy"})
      engine_.send(line);
    if (engineColour_ == WHITE) {
      sendClocks();
      engine_.send("go");
    } else {
      if (const char* end = opponentMoves()) return end; // the first move starts the engine
    }
    for (int ply = engineColour_ == WHITE ? 0 : 1; ply < options_.plies; ply += 2) {
      if (const char* end = engineMoves()) return end;
      if (ply + 1 >= options_.plies) break;
      if (const char* end = opponentMoves()) return end;
    }
    return "the ply limit";
  }

  int plies() const { return plies_; }

private:
  void sendClocks() {
    // The engine's budget is its clock over the moves to go, less a second.
    const int movesToGo = engineMoves_ < 40 ? 40 - engineMoves_ : 70 - engineMoves_ % 40;
    const int centiseconds = movesToGo * (options_.searchMs + 1000) / 10 + 1;
    engine_.send("time " + std::to_string(centiseconds));
    engine_.send("otim " + std::to_string(centiseconds));
  }

  // Null while the game goes on.
  const char* engineMoves() {
    std::string line;
    for (;;) {
      if (!engine_.readLine(line)) engine_.fail("the engine's output ended in its move");
      if (line.rfind("move ", 0) == 0) break;
      if (line == "1-0 {BLACK resigns}" || line == "0-1 {WHITE resigns}")
        return endAfterConcession(line);
      if (line == "1/2-1/2 {Stalemate}") return endAfterConcession(line);
    }
    const std::string san = line.substr(5);
    std::set<std::string> legal;
    for (const Move& m : legalMoves(board_, engineColour_)) legal.insert(m.san);
    const bool enPassant =
        enPassantText(board_, engineColour_, lastFrom_, lastTo_).find(" " + san + " ") !=
        std::string::npos;
    if (!legal.count(san) && !enPassant) engine_.fail("the engine played " + san + ", not legal");
    apply(san, engineColour_);
    ++engineMoves_;
    return nullptr;
  }

  const char* endAfterConcession(const std::string& line) {
    if (!legalMoves(board_, engineColour_).empty())
      engine_.fail("the engine conceded with a legal move left: " + line);
    concession_ = "the engine's concession \"" + line + "\"";
    return concession_.c_str();
  }

  const char* opponentMoves() {
    const uint8_t colour = 1 - engineColour_;
    const std::vector<Move> moves = legalMoves(board_, colour);
    if (moves.empty()) return "the opponent's having no move";
    std::vector<Move> captures;
    for (const Move& m : moves)
      if (m.capture) captures.push_back(m);
    const std::vector<Move>& pool = captures.empty() ? moves : captures;
    random_ = random_ * 1103515245u + 12345u;
    const std::string san = pool[(random_ >> 8) % pool.size()].san;
    sendClocks();
    engine_.send("usermove " + san);
    apply(san, colour);
    return nullptr;
  }

  void apply(const std::string& san, uint8_t colour) {
    const ChessBoard before = board_;
    board_.updateBoard(san.c_str(), colour);
    doubleStep(before, colour, san, lastFrom_, lastTo_);
    ++plies_;
  }

  const Options& options_;
  Engine& engine_;
  ChessBoard board_;
  uint8_t engineColour_;
  unsigned random_;
  int engineMoves_ = 0, plies_ = 0;
  int lastFrom_ = -1, lastTo_ = -1;
  std::string concession_;
};

fs::path makeFolder(const std::string& data) {
  std::string pattern = (fs::temp_directory_path() / "vornkel-game-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::cerr << "game driver: no scratch folder\n";
    std::exit(1);
  }
  const fs::path folder(pattern);
  for (const char* name : {"random1.bin", "random2.bin", "mainbook.bin"})
    fs::copy_file(fs::path(data) / name, folder / name);
  return folder;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

} // namespace

int main(int argc, char** argv) {
  sliding::initTables();
  signal(SIGPIPE, SIG_IGN);
  const Options options = readOptions(argc, argv);
  const fs::path folder = makeFolder(options.data);
  const auto start = std::chrono::steady_clock::now();
  Engine engine(options, folder);
  Game game(options, engine);
  const std::string ending = game.play();
  engine.send("result * {game over}");
  engine.send("quit");
  const int status = engine.finish();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::string errors = readFile(folder / "stderr.txt");
  const std::string log = readFile(
      folder / (options.engineWhite ? "VornkelDebugFile_WHITE.txt" : "VornkelDebugFile_BLACK.txt"));
  fs::remove_all(folder);

  std::cout << "game: " << game.plies() << " plies, ended by " << ending << ", engine exit status "
            << status << ", " << seconds << " s\n";
  if (!errors.empty()) std::cout << "--- the engine's standard error ---\n" << errors;
  if (log.find("Obtinem mutarea adversarului...") == std::string::npos) {
    std::cout << "the engine's debug log is missing or incomplete\n";
    return 1;
  }
  return status == 0 ? 0 : 1;
}
