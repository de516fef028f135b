#include "book/BookLines.h"

namespace book {

bool LineAssembler::add(const Record& record) {
  if (completed_) stepBack();
  completed_ = false;
  if (place_ < MAX_PLIES)
    line_[place_] = record;
  else
    dropped_ = record;
  if (record.from & LINE_END) return completed_ = true;
  if (place_ < MAX_PLIES) ++place_;
  return false;
}

void LineAssembler::stepBack() {
  int last = place_;
  if (last == MAX_PLIES) {
    // The line ended past its stored plies: another alternative out there
    // keeps the reading past them too.
    if (!(dropped_.from & LAST_ALTERNATIVE)) return;
    last = MAX_PLIES - 1;
  }
  while (last >= 0 && (line_[last].from & LAST_ALTERNATIVE)) --last;
  place_ = last < 0 ? 0 : last;
}

} // namespace book
