// The pieces of the report's pages: HTML escaping, a chess board drawn in
// SVG with the move as an arrow, and the two graphs of a game (the chosen
// move's score, the time per move) with their axes and labels. Everything
// is inline: a page needs nothing from elsewhere.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/LogReader.h"

namespace report {

// Text made safe for HTML, in content and in quoted attributes: the five
// special characters as entities, control characters and bytes that are
// not UTF-8 as U+FFFD.
std::string escapeHtml(const std::string& text);

// The board seen from `bottom`'s side, `placement` null when the position
// is not known (an empty board then), the move from `from` to `to` (a1 = 0;
// -1 for none) drawn as an arrow.
std::string boardSvg(const Placement* placement, Side bottom, int from, int to,
                     const std::string& caption);

struct EvalPoint {
  int ply = 0;
  long long score = 0;
  bool noScore = false; // the log's value is the search window's bound
  std::string label;    // "12. Nf3"
  int mate = 0;         // N > 0: mate in N moves, N < 0: mated in -N (drawn at an edge)
};

struct TimePoint {
  int ply = 0;
  long long shareMs = 0;
  std::optional<long long> budgetMs, usedMs;
  std::string label;
};

// Without a point, each graph is one sentence saying so.
std::string evalGraphSvg(const std::vector<EvalPoint>& points);
std::string timeGraphSvg(const std::vector<TimePoint>& points);

// "mate in 3", "mated in 1"; "" for 0.
std::string mateWords(int mate);

// "12. " before a white move, "12... " before a black one.
std::string moveNumberOf(int ply);

} // namespace report
