// The UCI engine's options: the lines "uci" lists, and "setoption" read
// into the game's settings (joc.options, driver/game/Options.h).
//
//   Hash              spin, MiB: the tree's memory cap
//   Threads           spin 1..1: the engine has one thread
//   OwnBook           check: the book plays the opening
//   Debug Log         check: the debug log is written
//   Debug Log Folder  string: where it is written ("" the working folder)
#pragma once

#include <string>
#include <vector>

namespace uci_options {

// "option name ... type ..." for each option, in the order above.
std::vector<std::string> declarations();

// "setoption name NAME [value VALUE]", the whole line. NAME is matched
// without regard to case, its words as one blank apart; VALUE is the rest
// of the line. "" when the option was set, else why not, for the front
// end's "info string".
std::string setOption(const std::string& line);

} // namespace uci_options
