// The record format of a book file and the way its records form lines.
//
// A book file is a plain sequence of 2-byte records that serialise a tree of
// opening lines depth first:
//   from byte  bits 0-5  from square (a1 = 0 ... h8 = 63)
//              bit 6     last alternative at this point of the tree
//              bit 7     line end: the last move of the current line
//   to byte    bits 0-5  to square
//              bit 6, 7  recommendation mark (either): the engine may choose
//                        the move; without it the move only leads on.
#pragma once

#include <cstdint>

#include "book/BookTables.h"

namespace book {

constexpr uint8_t SQUARE_BITS = 0x3F;
constexpr uint8_t LAST_ALTERNATIVE = 0x40;
constexpr uint8_t LINE_END = 0x80;
constexpr uint8_t RECOMMENDED = 0x40;

struct Record {
  uint8_t from;
  uint8_t to;
};

inline bool isRecommended(const Record& r) { return r.to > SQUARE_BITS; }
inline int fromSquare(const Record& r) { return r.from & SQUARE_BITS; }
inline int toSquare(const Record& r) { return r.to & SQUARE_BITS; }

// Forms lines out of records fed in file order. The current line holds at
// most MAX_PLIES plies; the records of a longer line are read and dropped
// until it ends, and the line's first MAX_PLIES plies stand for it.
class LineAssembler {
public:
  // Takes the next record; true when it completes a line, which plies() and
  // length() then show until the next call.
  bool add(const Record& record);
  const Record* plies() const { return line_; }
  int length() const { return place_ < MAX_PLIES ? place_ + 1 : MAX_PLIES; }

private:
  // After a completed line: drops, from the end, the plies that were the last
  // alternative at their place, so the next record replaces the nearest
  // earlier ply that has a sibling still to come.
  void stepBack();

  Record line_[MAX_PLIES];
  Record dropped_{0, 0}; // the latest record past the line's last stored ply
  int place_ = 0;        // where the next record goes; MAX_PLIES: dropped
  bool completed_ = false;
};

} // namespace book
