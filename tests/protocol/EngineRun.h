// Runs the real engine binary as a child process in a fresh folder, feeds
// it a script on standard input, and collects what it wrote: standard
// output, its exit status and every file it left in its folder and in the
// user's state folder it was given (never the real user's).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace protocol_test {

// Which of the engine's data files the run's folder gets.
enum class DataFiles {
  None,        // no key files, no book
  KeysOnly,    // random1.bin and random2.bin: the book has no move
  KeysAndBook, // and mainbook.bin
  BookOnly,    // mainbook.bin without the key files
};

struct RunOptions {
  DataFiles data = DataFiles::None;
  // Directories made in the folder before the engine starts: one that bears
  // the log's name keeps the engine from creating its log.
  std::vector<std::string> directories;
  // Called with the run's folder once the data files are in it, before the
  // engine starts: to damage a data file, leave an earlier log, set modes.
  std::function<void(const std::string& folder)> prepare;
  // Runs the engine as the unprivileged user "nobody" when the tests run as
  // root, so that file modes bind it (see canRunUnprivileged). The folder
  // is then open to all unless `prepare` says otherwise.
  bool unprivileged = false;
};

struct EngineRun {
  bool exited = false;                      // ended by exit(), not by a signal
  int exitStatus = -1;                      // when exited
  int signal = 0;                           // when not exited
  bool hung = false;                        // killed after the guard time
  std::string output;                       // standard output
  std::string errors;                       // standard error
  std::map<std::string, std::string> files; // files the engine made in its folder, by name
  // The user's state folder the engine was given ($XDG_STATE_HOME/vornkel,
  // a scratch folder of the run's, gone once the run is read) and the
  // files it made there, by name.
  std::string stateFolder;
  std::map<std::string, std::string> stateFiles;

  bool hasFile(const std::string& name) const { return files.count(name) != 0; }
  std::string file(const std::string& name) const;
  // How the run ended, for failure messages.
  std::string ending() const;
};

// True when the build made the engine's data files (key files and book).
bool dataFilesBuilt();
bool bookBuilt();
// Whether a run with `unprivileged` binds the engine by file modes: true
// for a user other than root; for root, when "nobody" can run the engine.
bool canRunUnprivileged();

EngineRun runEngine(const std::string& input, const RunOptions& options = RunOptions());

// Lines "move X" of the output, X in order.
std::vector<std::string> movesSent(const std::string& output);

} // namespace protocol_test
