#include "report/Html.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace report {

namespace {

const char* const REPLACEMENT = "\xEF\xBF\xBD"; // U+FFFD

// The length of the UTF-8 sequence at text[at], 0 when it is not one.
std::size_t utf8Length(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  unsigned int lowest = 0;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2, lowest = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3, lowest = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4, lowest = 0x10000;
  if (length == 0 || at + length > text.size()) return 0;
  unsigned int code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  const bool control = code >= 0x80 && code <= 0x9F;
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  const bool nonCharacter = code == 0xFFFE || code == 0xFFFF;
  if (code < lowest || code > 0x10FFFF || control || surrogate || nonCharacter) return 0;
  return length;
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string shown = text;
  if (shown.size() > 2 && shown.compare(shown.size() - 2, 2, ".0") == 0)
    shown.resize(shown.size() - 2);
  return shown == "-0" ? "0" : shown;
}

// Square `square` (a1 = 0) in board units, the top left corner, seen from
// `bottom`'s side; the board starts at x = BOARD_LEFT.
constexpr double BOARD_LEFT = 0.5;
void corner(int square, Side bottom, double& x, double& y) {
  const int file = square % 8, rank = square / 8;
  x = BOARD_LEFT + (bottom == Side::White ? file : 7 - file);
  y = bottom == Side::White ? 7 - rank : rank;
}

// The 32 dark squares; the lower left one is dark from either side.
std::string darkSquares() {
  std::string path;
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 8; ++column)
      if ((row + column) % 2 == 1)
        path += "M" + number(BOARD_LEFT + column) + " " + number(row) + "h1v1h-1z";
  return path;
}

// The chess glyphs from U+2654 (white king) on: the white set is drawn as
// outlines, the black set solid. Both pawns carry the text-style selector,
// so that no font draws them as an emoji.
std::string glyphOf(char piece, bool whiteSet) {
  static const char* const ORDER = "kqrbnp";
  const char* found = std::strchr(ORDER, std::tolower(static_cast<unsigned char>(piece)));
  const int index = found != nullptr ? static_cast<int>(found - ORDER) : 5;
  std::string glyph = "\xE2\x99";
  glyph += static_cast<char>((whiteSet ? 0x94 : 0x9A) + index);
  return index == 5 ? glyph + "\xEF\xB8\x8E" : glyph;
}

// A white piece is the solid glyph filled white under the outline glyph
// drawn black: it reads white on either square, with its details in black.
// A black piece is the solid glyph filled black.
std::string pieceText(const std::string& at, char piece, bool white) {
  const std::string outline = "<text " + at + ">" + glyphOf(piece, white) + "</text>";
  if (!white) return outline;
  return "<text " + at + " class=\"body\">" + glyphOf(piece, false) + "</text>" + outline;
}

std::string pieces(const Placement& placement, Side bottom, bool white) {
  std::string out;
  for (int square = 0; square < 64; ++square) {
    const char piece = placement.squares[square];
    if (piece == ' ' || (std::isupper(static_cast<unsigned char>(piece)) != 0) != white) continue;
    double x = 0, y = 0;
    corner(square, bottom, x, y);
    out += pieceText("x=\"" + number(x + 0.5) + "\" y=\"" + number(y + 0.5) + "\"", piece, white);
  }
  return out.empty()
             ? out
             : std::string("<g class=\"") + (white ? "white" : "black") + "\">" + out + "</g>";
}

// The move as one filled outline: a shaft and a head, from centre to centre.
std::string arrow(int from, int to, Side bottom) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  corner(from, bottom, x1, y1);
  corner(to, bottom, x2, y2);
  x1 += 0.5, y1 += 0.5, x2 += 0.5, y2 += 0.5;
  const double length = std::hypot(x2 - x1, y2 - y1);
  if (length < 0.01) return "";
  const double ux = (x2 - x1) / length, uy = (y2 - y1) / length; // along
  const double nx = -uy, ny = ux;                                // across
  constexpr double SHAFT = 0.09, HEAD_WIDTH = 0.3, HEAD_LENGTH = 0.45;
  const double bx = x2 - ux * HEAD_LENGTH, by = y2 - uy * HEAD_LENGTH;
  const double points[][2] = {{x1 + nx * SHAFT, y1 + ny * SHAFT},
                              {bx + nx * SHAFT, by + ny * SHAFT},
                              {bx + nx * HEAD_WIDTH, by + ny * HEAD_WIDTH},
                              {x2, y2},
                              {bx - nx * HEAD_WIDTH, by - ny * HEAD_WIDTH},
                              {bx - nx * SHAFT, by - ny * SHAFT},
                              {x1 - nx * SHAFT, y1 - ny * SHAFT}};
  // Two decimals: one is coarse in board units.
  std::string d;
  for (const auto& point : points) {
    char text[48];
    std::snprintf(text, sizeof text, "%s%.2f %.2f", d.empty() ? "M" : "L", point[0], point[1]);
    d += text;
  }
  return "<path class=\"arrow\" d=\"" + d + "Z\"/>";
}

std::string coordinates(Side bottom) {
  std::string out = "<g class=\"coordinates\">";
  for (int i = 0; i < 8; ++i) {
    const int rank = bottom == Side::White ? 8 - i : i + 1;
    const char file = static_cast<char>(bottom == Side::White ? 'a' + i : 'h' - i);
    out += "<text x=\"0.25\" y=\"" + number(i + 0.5) + "\">" + std::to_string(rank) + "</text>";
    out += "<text x=\"" + number(BOARD_LEFT + i + 0.5) + "\" y=\"8.3\">" + file + "</text>";
  }
  return out + "</g>";
}

// A graph's drawing area and the scales of its two axes; the ticks of the
// moves stand at the plies of the side whose moves the points are.
struct Frame {
  double left = 64, right = 700, top = 16, bottom = 200;
  double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
  int tickParity = 1;   // 1: at white's plies (odd), 0: at black's
  bool zeroLine = true; // a line at the value 0 (not on a log scale, where 0 is 1 ms)
  double x(double value) const { return left + (right - left) * (value - xMin) / (xMax - xMin); }
  double y(double value) const { return bottom - (bottom - top) * (value - yMin) / (yMax - yMin); }
  int plyOfMove(int move) const { return 2 * move - tickParity; }
};

constexpr int GRAPH_WIDTH = 720, GRAPH_HEIGHT = 250;

// 1, 2 or 5 times a power of ten, so that `range` holds about `count` steps.
double niceStep(double range, int count) {
  if (range <= 0) return 1;
  const double raw = range / count;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double factor : {1.0, 2.0, 5.0})
    if (raw <= factor * power) return factor * power;
  return 10 * power;
}

std::string textAt(double x, double y, const std::string& text, const char* anchor,
                   const char* extra = "") {
  return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + anchor + "\"" +
         extra + ">" + text + "</text>";
}

// A tick of the value axis: where it stands, in the frame's units, and
// its label.
struct Tick {
  double at;
  std::string label;
};

// Ticks at 1, 2 or 5 times a power of ten over the frame's values.
std::vector<Tick> linearTicks(const Frame& f) {
  std::vector<Tick> ticks;
  const double step = niceStep(f.yMax - f.yMin, 5);
  for (double v = std::ceil(f.yMin / step) * step; v <= f.yMax + step / 1e6; v += step)
    ticks.push_back({v, number(v)});
  return ticks;
}

// The axes with their ticks, labels and titles; a line at y = 0 when the
// scale holds it.
std::string axes(const Frame& f, const std::vector<Tick>& ticks, const std::string& xTitle,
                 const std::string& yTitle) {
  std::string out = "<g class=\"axes\">";
  out += "<path class=\"axis\" d=\"M" + number(f.left) + " " + number(f.top) + "V" +
         number(f.bottom) + "H" + number(f.right) + "\"/>";
  for (const Tick& tick : ticks) {
    const double y = f.y(tick.at);
    out += "<path class=\"tick\" d=\"M" + number(f.left - 4) + " " + number(y) + "H" +
           number(f.left) + "\"/>";
    out += textAt(f.left - 6, y + 4, tick.label, "end");
  }
  if (f.zeroLine && f.yMin < 0 && f.yMax > 0)
    out += "<path class=\"zero\" d=\"M" + number(f.left) + " " + number(f.y(0)) + "H" +
           number(f.right) + "\"/>";
  // Ticks at whole moves, each at its move's ply of the points' side.
  const double moves = (f.xMax - f.xMin) / 2;
  const int moveStep = std::max(1, static_cast<int>(niceStep(moves, 10)));
  const int firstMove = std::max(1, static_cast<int>(std::ceil((f.xMin + f.tickParity) / 2)));
  for (int move = firstMove; f.plyOfMove(move) <= f.xMax; move += moveStep) {
    const double x = f.x(f.plyOfMove(move));
    out += "<path class=\"tick\" d=\"M" + number(x) + " " + number(f.bottom) + "V" +
           number(f.bottom + 4) + "\"/>";
    out += textAt(x, f.bottom + 16, std::to_string(move), "middle");
  }
  out += textAt((f.left + f.right) / 2, f.bottom + 34, xTitle, "middle", " class=\"title\"");
  out += "<text class=\"title\" transform=\"translate(14 " + number((f.top + f.bottom) / 2) +
         ") rotate(-90)\" text-anchor=\"middle\">" + yTitle + "</text>";
  return out + "</g>";
}

std::string svgStart(const char* id, const char* label, int height = GRAPH_HEIGHT) {
  return std::string("<svg id=\"") + id + "\" class=\"graph\" viewBox=\"0 0 " +
         std::to_string(GRAPH_WIDTH) + " " + std::to_string(height) +
         "\" role=\"img\" aria-label=\"" + label + "\">";
}

// The plies from the first point's to the last's, a ply beyond each, the
// ticks at the plies of the first point's side.
void plyRange(Frame& f, int first, int last) {
  f.xMin = first - 1;
  f.xMax = std::max(last, first) + 1;
  f.tickParity = first % 2 == 1 ? 1 : 0;
}

// A graph without a point: the sentence alone.
std::string emptyGraph(const char* id, const char* label, const char* sentence) {
  return svgStart(id, label, 30) +
         textAt(GRAPH_WIDTH / 2.0, 20, sentence, "middle", " class=\"empty\"") + "</svg>";
}

} // namespace

std::string escapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t length = utf8Length(text, i);
      out += length == 0 ? std::string(REPLACEMENT) : text.substr(i, length);
      i += length == 0 ? 1 : length;
      continue;
    }
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&#39;";
      break;
    default:
      if (c < 0x20 && c != '\t' && c != '\n')
        out += REPLACEMENT;
      else if (c == 0x7F)
        out += REPLACEMENT;
      else
        out += static_cast<char>(c);
    }
    ++i;
  }
  return out;
}

std::string mateWords(int mate) {
  if (mate == 0) return "";
  return (mate > 0 ? "mate in " : "mated in ") + std::to_string(std::abs(mate));
}

std::string moveNumberOf(int ply) {
  const int move = (ply + 1) / 2;
  return std::to_string(move) + (ply % 2 == 1 ? ". " : "... ");
}

std::string boardSvg(const Placement* placement, Side bottom, int from, int to,
                     const std::string& caption) {
  std::string out = "<svg class=\"board\" viewBox=\"0 0 8.5 8.5\" role=\"img\" aria-label=\"" +
                    escapeHtml(caption) + "\">";
  out +=
      "<rect class=\"light\" x=\"" + number(BOARD_LEFT) + "\" y=\"0\" width=\"8\" height=\"8\"/>";
  static const std::string DARK = darkSquares();
  out += "<path class=\"dark\" d=\"" + DARK + "\"/>";
  out += coordinates(bottom);
  if (placement != nullptr) {
    out += pieces(*placement, bottom, true);
    out += pieces(*placement, bottom, false);
  } else {
    out += "<text class=\"unknown\" x=\"4.5\" y=\"4.1\">position not in the log</text>";
  }
  if (from >= 0 && from < 64 && to >= 0 && to < 64) out += arrow(from, to, bottom);
  return out + "</svg>";
}

std::string evalGraphSvg(const std::vector<EvalPoint>& points) {
  constexpr long long SHOWN_LIMIT = 2000; // scores beyond are drawn at the edge
  const char* const label = "score of the chosen move per searched move";
  if (points.empty())
    return emptyGraph("eval-graph", label, "No move was searched: there is no score to draw.");
  Frame f;
  std::string out = svgStart("eval-graph", label);
  long long largest = 100;
  for (const EvalPoint& p : points)
    if (!p.noScore && p.mate == 0)
      largest = std::max(largest, std::min(SHOWN_LIMIT, std::llabs(p.score)));
  const double step = niceStep(2.0 * static_cast<double>(largest), 4);
  f.yMax = std::ceil(static_cast<double>(largest) / step) * step;
  f.yMin = -f.yMax;
  plyRange(f, points.front().ply, points.back().ply);
  out += axes(f, linearTicks(f), "move", "score (engine's side)");
  std::string line;
  std::string circles;
  bool broken = true; // the line stops at a move without a score
  for (const EvalPoint& p : points) {
    const std::string x = number(f.x(p.ply));
    if (p.mate != 0) {
      // At the edge of its side, a square: a mate is beyond every score.
      const double cy = p.mate > 0 ? f.top : f.bottom;
      line += (broken ? "M" : "L") + x + " " + number(cy);
      broken = false;
      circles += "<rect class=\"point mate\" data-ply=\"" + std::to_string(p.ply) +
                 "\" data-score=\"" + (p.noScore ? "" : std::to_string(p.score)) +
                 "\" data-mate=\"" + std::to_string(p.mate) + "\" x=\"" + number(f.x(p.ply) - 4) +
                 "\" y=\"" + number(cy - 4) + "\" width=\"8\" height=\"8\"><title>" +
                 escapeHtml(p.label) + ": " + mateWords(p.mate) + "</title></rect>" +
                 textAt(f.x(p.ply), p.mate > 0 ? cy - 7 : cy - 8, mateWords(p.mate), "middle",
                        " class=\"mate-label\"");
      continue;
    }
    if (p.noScore) {
      // On the move axis, hollow: no value to stand for.
      circles += "<circle class=\"point no-score\" data-ply=\"" + std::to_string(p.ply) +
                 "\" data-score=\"\" cx=\"" + x + "\" cy=\"" + number(f.bottom) +
                 "\" r=\"3.5\"><title>" + escapeHtml(p.label) + ": no score</title></circle>";
      broken = true;
      continue;
    }
    const bool clipped = std::llabs(p.score) > static_cast<long long>(f.yMax);
    const double shown = std::max(f.yMin, std::min(f.yMax, static_cast<double>(p.score)));
    const std::string y = number(f.y(shown));
    line += (broken ? "M" : "L") + x + " " + y;
    broken = false;
    circles += std::string("<circle class=\"point") + (clipped ? " clipped" : "") +
               "\" data-ply=\"" + std::to_string(p.ply) + "\" data-score=\"" +
               std::to_string(p.score) + "\" cx=\"" + x + "\" cy=\"" + y + "\" r=\"3\"><title>" +
               escapeHtml(p.label) + ": " + std::to_string(p.score) + "</title></circle>";
  }
  if (!line.empty()) out += "<path class=\"line\" d=\"" + line + "\"/>";
  return out + circles + "</svg>";
}

namespace {

// The time graph's scale: the tenth logarithm of the milliseconds, from the
// decade below the smallest time above zero (1 ms stands a decade above
// the foot) to the decade above the largest, so that a search of 50 ms
// stands clear of a share of 20 s.
struct LogScale {
  int lowDecade = 0, highDecade = 1; // 10^lowDecade ms .. 10^highDecade ms
  double of(long long ms) const {
    return ms <= 0 ? lowDecade
                   : std::max(static_cast<double>(lowDecade), std::log10(static_cast<double>(ms)));
  }
};

LogScale scaleOf(const std::vector<TimePoint>& points) {
  long long low = 0, high = 1;
  for (const TimePoint& p : points)
    for (const std::optional<long long>& v :
         {std::optional<long long>(p.shareMs), p.budgetMs, p.usedMs}) {
      if (!v || *v <= 0) continue;
      low = low == 0 ? *v : std::min(low, *v);
      high = std::max(high, *v);
    }
  LogScale scale;
  scale.lowDecade =
      static_cast<int>(std::ceil(std::log10(static_cast<double>(std::max(1LL, low))))) - 1;
  scale.highDecade = static_cast<int>(std::ceil(std::log10(static_cast<double>(high))));
  if (scale.highDecade <= scale.lowDecade) scale.highDecade = scale.lowDecade + 1;
  return scale;
}

// A time in seconds as the axis labels it: "0.005", "0.2", "1", "20".
std::string secondsLabel(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", ms / 1000);
  return text;
}

// A tick at each decade; at 2 and 5 times it too when the scale spans two
// decades at most, so that a short range still reads.
std::vector<Tick> logTicks(const LogScale& scale) {
  std::vector<Tick> ticks;
  const bool fine = scale.highDecade - scale.lowDecade <= 2;
  for (int decade = scale.lowDecade; decade <= scale.highDecade; ++decade)
    for (const double factor : {1.0, 2.0, 5.0}) {
      if (factor != 1.0 && (!fine || decade == scale.highDecade)) continue;
      const double ms = factor * std::pow(10.0, decade);
      ticks.push_back({std::log10(ms), secondsLabel(ms)});
    }
  return ticks;
}

// The legend, right of the move axis's title: clear of every point.
std::string timeLegend() {
  return "<g class=\"legend\"><circle class=\"point-key\" cx=\"520\" cy=\"230\" r=\"3\"/>" +
         textAt(528, 234, "share", "start") +
         "<circle class=\"budget\" cx=\"580\" cy=\"230\" r=\"2.5\"/>" +
         textAt(588, 234, "budget", "start") +
         "<rect class=\"used\" x=\"644\" y=\"225\" width=\"6\" height=\"10\"/>" +
         textAt(654, 234, "used", "start") + "</g>";
}

std::string msOrUnknown(const std::optional<long long>& value) {
  return value ? std::to_string(*value) + " ms" : std::string("unknown");
}

} // namespace

std::string timeGraphSvg(const std::vector<TimePoint>& points) {
  const char* const label = "share, budget and time used per engine move";
  if (points.empty())
    return emptyGraph("time-graph", label,
                      "No move was searched with a share of the clock: there is no time to draw.");
  const LogScale scale = scaleOf(points);
  Frame f;
  f.yMin = scale.lowDecade;
  f.yMax = scale.highDecade;
  f.zeroLine = false;
  plyRange(f, points.front().ply, points.back().ply);
  std::string out = svgStart("time-graph", label);
  out += axes(f, logTicks(scale), "move", "seconds (log scale)");
  const double barWidth =
      std::max(1.0, std::min(8.0, (f.right - f.left) / (f.xMax - f.xMin) * 0.6));
  std::string shareLine, budgetLine, marks;
  for (const TimePoint& p : points) {
    const double cx = f.x(p.ply);
    const std::string x = number(cx), ply = std::to_string(p.ply);
    if (p.usedMs) {
      // A bar from the foot; one of no time at all is a stub, still seen.
      const double top = std::min(f.y(scale.of(*p.usedMs)), f.bottom - 1.5);
      marks += "<rect class=\"used\" data-ply=\"" + ply + "\" data-used=\"" +
               std::to_string(*p.usedMs) + "\" x=\"" + number(cx - barWidth / 2) + "\" y=\"" +
               number(top) + "\" width=\"" + number(barWidth) + "\" height=\"" +
               number(f.bottom - top) + "\"/>";
    }
    if (p.budgetMs) {
      const std::string y = number(f.y(scale.of(*p.budgetMs)));
      budgetLine += (budgetLine.empty() ? "M" : "L") + x + " " + y;
      marks += "<circle class=\"budget\" cx=\"" + x + "\" cy=\"" + y + "\" r=\"2.5\"/>";
    }
    const std::string y = number(f.y(scale.of(p.shareMs)));
    shareLine += (shareLine.empty() ? "M" : "L") + x + " " + y;
    marks += "<circle class=\"point\" data-ply=\"" + ply + "\" data-share=\"" +
             std::to_string(p.shareMs) + "\" data-budget=\"" +
             (p.budgetMs ? std::to_string(*p.budgetMs) : "") + "\" data-used=\"" +
             (p.usedMs ? std::to_string(*p.usedMs) : "") + "\" cx=\"" + x + "\" cy=\"" + y +
             "\" r=\"3\"><title>" + escapeHtml(p.label) + ": share " + std::to_string(p.shareMs) +
             " ms, budget " + msOrUnknown(p.budgetMs) + ", used " + msOrUnknown(p.usedMs) +
             "</title></circle>";
  }
  out += "<path class=\"share-line\" d=\"" + shareLine + "\"/>";
  if (!budgetLine.empty()) out += "<path class=\"budget-line\" d=\"" + budgetLine + "\"/>";
  return out + marks + timeLegend() + "</svg>";
}

} // namespace report
