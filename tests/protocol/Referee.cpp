/*
 * Has a node script judge a finished session and turns its exit status into a verdict string,
 * empty when the session is right. refereeFault writes the input and output to a scratch folder,
 * runs the script through the shell with its own output sent to a file there, and removes the
 * folder before returning.
 */
#include "Referee.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace protocol_test {
namespace {

// A referee that crashes or cannot start is node's or chess.js's fault, not
// the engine's: it is tried again this many times before it is reported.
constexpr int REFEREE_ATTEMPTS = 3;
// This exit status is a judgement on the session and is final; any other but 0 counts as a failure
// of the referee and is retried.
constexpr int SESSION_WRONG = 1;

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

} // namespace

std::string refereeFault(const std::string& input, const std::string& output) {
  return refereeFault(input, output, "transcript.mjs");
}

std::string refereeFault(const std::string& input, const std::string& output,
                         const std::string& script) {
  std::string pattern = (fs::temp_directory_path() / "vornkel-referee-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return "cannot make a folder for the referee";
  const fs::path folder(pattern);
  writeFile(folder / "input.txt", input);
  writeFile(folder / "output.txt", output);
  const std::string command =
      std::string("'") + VORNKEL_NODE + "' " + quoted(fs::path(VORNKEL_REFEREE_DIR) / script) +
      " --input " + quoted(folder / "input.txt") + " --output " + quoted(folder / "output.txt") +
      " > " + quoted(folder / "verdict.txt") + " 2>&1";
  std::string verdict;
  for (int attempt = 0; attempt < REFEREE_ATTEMPTS; ++attempt) {
    // The shell's > empties verdict.txt on each attempt, so said holds the words of this attempt
    // alone.
    const int status = std::system(command.c_str());
    const std::string said = readFile(folder / "verdict.txt");
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      // An earlier failed attempt may have left its message here; a later success must still
      // return an empty string.
      verdict.clear();
      break;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == SESSION_WRONG) {
      verdict = said;
      break;
    }
    verdict = "the referee itself failed (node or chess.js, not the engine), " +
              std::to_string(REFEREE_ATTEMPTS) + " times; last said:\n" + said;
  }
  fs::remove_all(folder);
  return verdict;
}

} // namespace protocol_test
