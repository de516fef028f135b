// The developer tool's subcommands. Each takes its arguments (without the
// subcommand's name), writes its answer to `out` and its complaints to
// `err`, and returns the exit status: 0 done, 2 bad input.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "board/Fen.h"

using Args = std::vector<std::string>;
using CommandFunction = int (*)(const Args& args, std::ostream& out, std::ostream& err);

struct Command {
  const char* name;
  const char* usage;
  CommandFunction run;
};

int perftCommand(const Args& args, std::ostream& out, std::ostream& err);
int movesCommand(const Args& args, std::ostream& out, std::ostream& err);
int applyCommand(const Args& args, std::ostream& out, std::ostream& err);
int batchCommand(const Args& args, std::ostream& out, std::ostream& err);
int keysCommand(const Args& args, std::ostream& out, std::ostream& err);
int bookCommand(const Args& args, std::ostream& out, std::ostream& err);
int searchCommand(const Args& args, std::ostream& out, std::ostream& err);
int benchCommand(const Args& args, std::ostream& out, std::ostream& err);
int reportCommand(const Args& args, std::ostream& out, std::ostream& err);

// Runs one subcommand by name; unknown names are bad input.
int runCommand(const std::string& name, const Args& args, std::ostream& out, std::ostream& err);

// Shared argument readers: each reports bad input on `err` and returns false.
bool readFen(const std::string& text, FenPosition& position, std::ostream& err);
bool readCount(const std::string& text, const char* what, long long& value, std::ostream& err);
