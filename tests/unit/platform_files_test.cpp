// The platform layer's files: a held file refuses a second holder until it
// is closed, and a closed one is emptied by the next; the user's state
// folder follows XDG_STATE_HOME, else HOME.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "platform/Platform.h"

namespace {

namespace fs = std::filesystem;

// An environment variable set (or unset, for null) for the length of a test.
class Environment {
public:
  // Reads the old value before changing it, and had_ keeps "was unset" apart from "was set to an
  // empty string", which old_ alone could not tell.
  Environment(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    // Copied into a string because getenv's pointer may not survive the setenv or unsetenv below.
    if (had_) old_ = old;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~Environment() {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

private:
  std::string name_, old_;
  bool had_ = false;
};

} // namespace

TEST(HoldFile, ASecondHolderWaitsForTheFirstToClose) {
  ScratchFolder scratch;
  const std::string path = (scratch.path / "log.txt").string();
  // The temporary stream is closed at the end of this statement, so the text is on disk and the
  // test itself has no handle open when holdFile runs.
  std::ofstream(path) << "left by an earlier process\n";
  // Starts as true so that the check for false below shows that the call wrote it.
  bool held = true;
  FILE* first = platform::holdFile(path, held);
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(held);
  EXPECT_EQ(contentOf(path), "") << "a file left before is emptied";
  std::fputs("the first holder's line\n", first);
  // Without the flush the line could still sit in stdio's buffer, and contentOf would read an
  // empty file.
  std::fflush(first);

  FILE* second = platform::holdFile(path, held);
  EXPECT_EQ(second, nullptr) << "the file is held";
  EXPECT_TRUE(held);
  EXPECT_EQ(contentOf(path), "the first holder's line\n") << "nothing of it is lost";

  std::fclose(first);
  // held is still true from the refused attempt, so this call has to clear it.
  second = platform::holdFile(path, held);
  ASSERT_NE(second, nullptr) << "a closed file is free again";
  EXPECT_FALSE(held);
  std::fclose(second);
}

TEST(HoldFile, AFolderThatIsNotThereTakesNoFile) {
  ScratchFolder scratch;
  bool held = true;
  EXPECT_EQ(platform::holdFile((scratch.path / "missing" / "log.txt").string(), held), nullptr);
  EXPECT_FALSE(held) << "not held: it cannot be made";
}

TEST(UserStateFolder, FromXdgStateHomeElseHome) {
  ScratchFolder scratch;
  const std::string xdg = (scratch.path / "xdg").string(), home = (scratch.path / "home").string();
  struct Case {
    const char* what;
    const char* xdgStateHome; // null: unset
    const char* home;
    std::string folder; // expected, made
  };
  // The xdg and home pointers borrow from the strings above, which must outlive this table.
  const Case cases[] = {
      {"XDG_STATE_HOME", xdg.c_str(), home.c_str(), (fs::path(xdg) / "vornkel").string()},
      {"a relative XDG_STATE_HOME is ignored", "relative/state", home.c_str(),
       (fs::path(home) / ".local" / "state" / "vornkel").string()},
      {"no XDG_STATE_HOME", nullptr, home.c_str(),
       (fs::path(home) / ".local" / "state" / "vornkel").string()},
      {"neither", nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    // Both variables are set or unset for each case, so the user's own values never reach the
    // call; they come back at the end of each pass.
    Environment state("XDG_STATE_HOME", c.xdgStateHome), homeFolder("HOME", c.home);
    EXPECT_EQ(platform::userStateFolder(), c.folder) << c.what;
    if (!c.folder.empty()) {
      EXPECT_TRUE(fs::is_directory(c.folder)) << c.what;
    }
  }
}
