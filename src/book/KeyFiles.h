// The engine's key files, random1.bin and random2.bin, made by this project.
//
// Generator: SplitMix64 from the fixed seed KEY_SEED; each number is the
// high 32 bits of one output. random1 takes the first 1120 numbers, random2
// the next 1120, entry by entry. In rows 2 to 13 (the entries that key real
// pieces) a number that is 0 or already in that row range of its table is
// drawn again. Last, one entry of the start position in each table (the
// white king's on e1, or the next start-position entry when that would
// repeat a number) is xored with the difference between the start key that
// the tables give and the engine's fixed start key, so that the key of the
// start position is exactly that fixed key. The files are therefore the same
// on every build and every machine.
#pragma once

#include <cstdint>
#include <string>

#include "book/BookTables.h"

namespace book {

constexpr uint64_t KEY_SEED = 0x566F726E6B656C31ULL; // "Vornkel1"

struct KeyTables {
  uint32_t random1[KEY_ENTRIES];
  uint32_t random2[KEY_ENTRIES];
};

void makeKeyTables(KeyTables& tables);

// The start-position key of a pair of tables, as the book computes it.
void startKeyOf(const KeyTables& tables, uint32_t& key1, uint32_t& key2);

// Writes DIR/random1.bin and DIR/random2.bin; on failure says why.
bool writeKeyFiles(const std::string& directory, std::string& error);

} // namespace book
