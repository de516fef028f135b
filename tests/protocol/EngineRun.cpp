/*
 * Runs one engine process from start to finish and hands back what it said, how it ended and which
 * files it left. runEngine sets up scratch folders, forks, and wires the child to three pipes;
 * Exchange then feeds the input while draining both output streams, recordEnding reaps the child,
 * and only then are the files read and the folders removed. That order matters, because a child
 * not yet reaped could still be writing. If the run folder, a pipe or the fork cannot be made, the
 * whole test process aborts.
 */
#include "EngineRun.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace protocol_test {
namespace {

// A run that has not ended this long after its input was closed is a hang
// (the engine waits for ever); it is killed and reported as such.
constexpr auto HANG_GUARD = std::chrono::seconds(120);

const char* const KEY_FILES[] = {"random1.bin", "random2.bin"};
const char* const BOOK_FILE = "mainbook.bin";

fs::path dataFolder() { return fs::path(VORNKEL_ENGINE_DATA_DIR); }

fs::path makeRunFolder() {
  std::string pattern = (fs::temp_directory_path() / "vornkel-protocol-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return fs::path(pattern);
}

void copyDataFiles(const fs::path& folder, DataFiles data) {
  if (data == DataFiles::KeysOnly || data == DataFiles::KeysAndBook)
    for (const char* name : KEY_FILES) fs::copy_file(dataFolder() / name, folder / name);
  if (data == DataFiles::KeysAndBook || data == DataFiles::BookOnly)
    fs::copy_file(dataFolder() / BOOK_FILE, folder / BOOK_FILE);
}

std::string readWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool isDataFile(const std::string& name) {
  return name == KEY_FILES[0] || name == KEY_FILES[1] || name == BOOK_FILE;
}

// The files the engine made: every regular file but the data files.
std::map<std::string, std::string> collectFiles(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // Directories are skipped, so those made from options.directories never show up as files; a
    // regular file left by prepare does.
    if (entry.is_regular_file() && !isDataFile(name)) files[name] = readWholeFile(entry.path());
  }
  return files;
}

struct Pipe {
  int read = -1;
  int write = -1;
};

Pipe makePipe() {
  int ends[2];
  if (pipe(ends) != 0) std::abort();
  return Pipe{ends[0], ends[1]};
}

// The user "nobody" for unprivileged runs.
void nobodyIds(uid_t* uid, gid_t* gid) {
  const passwd* entry = getpwnam("nobody");
  *uid = entry != nullptr ? entry->pw_uid : 65534;
  *gid = entry != nullptr ? entry->pw_gid : 65534;
}

// In a child: drops root's privileges for those of "nobody"; false when it
// cannot.
bool dropPrivileges() {
  if (geteuid() != 0) return true;
  uid_t uid;
  gid_t gid;
  nobodyIds(&uid, &gid);
  // The groups go first: once setuid has given up root, the process may no longer change them.
  return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
}

[[noreturn]] void becomeEngine(const fs::path& folder, const fs::path& stateHome, Pipe in, Pipe out,
                               Pipe err, bool unprivileged) {
  // Statuses 125 to 127 mark a child that failed before the engine ran: privileges, folder or
  // exec. _exit skips the exit handlers and stdio buffers copied from the test process.
  if (unprivileged && !dropPrivileges()) _exit(125);
  setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
  dup2(in.read, STDIN_FILENO);
  dup2(out.write, STDOUT_FILENO);
  dup2(err.write, STDERR_FILENO);
  // The child must not keep in.write, or its standard input would never reach an end.
  for (int fd : {in.read, in.write, out.read, out.write, err.read, err.write}) close(fd);
  if (chdir(folder.c_str()) != 0) _exit(126);
  execl(VORNKEL_ENGINE_BINARY, VORNKEL_ENGINE_BINARY, static_cast<char*>(nullptr));
  _exit(127);
}

// Feeds `input` to the child and gathers its output until both of its
// output streams are closed, or until the guard time has passed.
class Exchange {
public:
  Exchange(int inFd, int outFd, int errFd, const std::string& input)
      : inFd_(inFd), outFd_(outFd), errFd_(errFd), input_(input) {
    // A blocking write could stall on a full pipe while the engine stalls on its own unread
    // output.
    fcntl(inFd_, F_SETFL, O_NONBLOCK);
    if (input_.empty()) closeInput();
  }

  // False when the guard time ran out.
  bool run(std::string* output, std::string* errors) {
    const auto deadline = std::chrono::steady_clock::now() + HANG_GUARD;
    while (outFd_ >= 0 || errFd_ >= 0) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      step(output, errors);
    }
    closeInput();
    return true;
  }

  ~Exchange() {
    closeInput();
    for (int fd : {outFd_, errFd_})
      if (fd >= 0) close(fd);
  }

private:
  void closeInput() {
    if (inFd_ >= 0) close(inFd_);
    inFd_ = -1;
  }

  void step(std::string* output, std::string* errors) {
    // poll ignores an entry with a negative descriptor and sets its revents to 0, so closed
    // streams can stay in the array.
    pollfd fds[3] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}, {inFd_, POLLOUT, 0}};
    // The 200 ms limit lets run look at the deadline even when the engine is silent; a failed poll
    // is simply tried again by the loop.
    if (poll(fds, 3, 200) < 0) return;
    if (fds[0].revents) drain(&outFd_, output);
    if (fds[1].revents) drain(&errFd_, errors);
    if (fds[2].revents) feed();
  }

  static void drain(int* fd, std::string* sink) {
    char buffer[4096];
    const ssize_t n = read(*fd, buffer, sizeof buffer);
    if (n > 0) {
      sink->append(buffer, static_cast<size_t>(n));
      return;
    }
    // An interrupted read leaves the stream open; end of file or another error closes it, and the
    // -1 is what ends the loop in run.
    if (n < 0 && errno == EINTR) return;
    close(*fd);
    *fd = -1;
  }

  void feed() {
    // A short write only moves written_ on: if 4096 of 10000 bytes go out, the next call starts at
    // byte 4096. A full pipe returns -1 with EAGAIN and changes nothing.
    const ssize_t n = write(inFd_, input_.data() + written_, input_.size() - written_);
    if (n > 0) written_ += static_cast<size_t>(n);
    // All written, or the engine closed its input (it has ended).
    if (written_ == input_.size() || (n < 0 && errno == EPIPE)) closeInput();
  }

  int inFd_, outFd_, errFd_;
  const std::string& input_;
  size_t written_ = 0;
};

void recordEnding(pid_t child, bool inTime, EngineRun* run) {
  if (!inTime) {
    // The kill has to come before waitpid, which would otherwise block on a hung child.
    kill(child, SIGKILL);
    run->hung = true;
  }
  int status = 0;
  waitpid(child, &status, 0);
  run->exited = WIFEXITED(status);
  if (run->exited) run->exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run->signal = WTERMSIG(status);
}

} // namespace

// A missing file and an empty one both give an empty string; hasFile tells them apart.
std::string EngineRun::file(const std::string& name) const {
  const auto found = files.find(name);
  return found == files.end() ? std::string() : found->second;
}

std::string EngineRun::ending() const {
  std::ostringstream text;
  if (hung) text << "hung (killed after the guard time); ";
  if (exited)
    text << "exit status " << exitStatus;
  else
    text << "killed by signal " << signal;
  text << "\n--- stdout ---\n" << output << "--- stderr ---\n" << errors;
  for (const auto& [name, content] : files) text << "--- " << name << " ---\n" << content << "\n";
  for (const auto& [name, content] : stateFiles)
    text << "--- state folder: " << name << " ---\n" << content << "\n";
  return text.str();
}

bool dataFilesBuilt() {
  for (const char* name : KEY_FILES)
    if (!fs::exists(dataFolder() / name)) return false;
  return true;
}

bool bookBuilt() { return dataFilesBuilt() && fs::exists(dataFolder() / BOOK_FILE); }

bool canRunUnprivileged() {
  if (geteuid() != 0) return true;
  // Dropping root cannot be undone, so a throwaway child tries it and reports through its exit
  // status.
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    const bool can = dropPrivileges() && access(VORNKEL_ENGINE_BINARY, X_OK) == 0 &&
                     access(fs::temp_directory_path().c_str(), W_OK | X_OK) == 0;
    _exit(can ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

EngineRun runEngine(const std::string& input, const RunOptions& options) {
  // With SIGPIPE ignored, writing to an engine that has ended gives EPIPE, which feed handles,
  // instead of killing the tests. The setting stays on for the process.
  signal(SIGPIPE, SIG_IGN);
  const fs::path folder = makeRunFolder();
  const fs::path stateHome = folder.string() + ".state";
  fs::create_directory(stateHome);
  fs::permissions(stateHome, fs::perms::all); // for an unprivileged engine too
  copyDataFiles(folder, options.data);
  for (const std::string& name : options.directories) fs::create_directory(folder / name);
  if (options.unprivileged) {
    fs::permissions(folder, fs::perms::all);
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.is_regular_file())
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write |
                                          fs::perms::group_read | fs::perms::others_read);
  }
  // Runs after the modes are set, so that its own changes to them stand.
  if (options.prepare) options.prepare(folder.string());

  Pipe in = makePipe(), out = makePipe(), err = makePipe();
  const pid_t child = fork();
  if (child < 0) std::abort();
  if (child == 0) becomeEngine(folder, stateHome, in, out, err, options.unprivileged);
  // Had the parent kept out.write or err.write, the reads would never see end of file and the run
  // would last until the guard time.
  close(in.read);
  close(out.write);
  close(err.write);

  EngineRun run;
  bool inTime;
  {
    Exchange exchange(in.write, out.read, err.read, input);
    inTime = exchange.run(&run.output, &run.errors);
  }
  recordEnding(child, inTime, &run);
  // The folder may have been made read-only for the engine.
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
  run.files = collectFiles(folder);
  run.stateFolder = (stateHome / "vornkel").string();
  if (fs::is_directory(run.stateFolder)) run.stateFiles = collectFiles(run.stateFolder);
  fs::remove_all(folder);
  fs::remove_all(stateHome);
  return run;
}

std::vector<std::string> movesSent(const std::string& output) {
  std::vector<std::string> moves;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("move ", 0) == 0) moves.push_back(line.substr(5));
  return moves;
}

} // namespace protocol_test
