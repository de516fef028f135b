/*
 * Builds the two tables of numbers from which the book computes its position keys, and writes them
 * out as binary files. One generator fills both tables in turn, then a temporary Book computes the
 * start position's keys from them, and an entry in each table is changed to bring those keys to
 * the fixed constants. That correction depends on the finished numbers, so it has to come after
 * the filling and before the writing.
 */
#include "book/KeyFiles.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "book/Book.h"

namespace book {

namespace {

class SplitMix64 {
public:
  explicit SplitMix64(uint64_t seed) : state_(seed) {}
  uint32_t next32() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
  }

private:
  uint64_t state_;
};

void fillTable(SplitMix64& numbers, uint32_t (&table)[KEY_ENTRIES]) {
  std::unordered_set<uint32_t> used;
  for (int i = 0; i < KEY_ENTRIES; ++i) {
    uint32_t value = numbers.next32();
    // Entries from 160 on must be nonzero and distinct within their table; the two rows before
    // them take whatever comes and are not noted in used.
    if (i >= FIRST_PIECE_ENTRY) {
      while (value == 0 || used.count(value)) value = numbers.next32();
      used.insert(value);
    }
    table[i] = value;
  }
}

// The start position's entries, in cell order: value * 80 + cell.
int startEntries(int (&entries)[32]) {
  auto b = std::make_unique<Book>();
  b->BOEK_BEGIN();
  int n = 0;
  // The white rook on a1 gives 5 * 80 + 1 = 401, the white king on e1 gives 7 * 80 + 41 = 601.
  for (int cell = 1; cell <= 78; ++cell)
    if (b->bookBoard[cell] > EMPTY) entries[n++] = b->bookBoard[cell] * CELLS + cell;
  return n;
}

bool repeats(const uint32_t (&table)[KEY_ENTRIES], int entry, uint32_t value) {
  if (value == 0) return true;
  for (int i = FIRST_PIECE_ENTRY; i < KEY_ENTRIES; ++i)
    if (i != entry && table[i] == value) return true;
  return false;
}

// Xors one start-position entry with `difference`, the white king's first.
void adjustStartKey(uint32_t (&table)[KEY_ENTRIES], uint32_t difference) {
  if (difference == 0) return;
  int entries[32];
  const int n = startEntries(entries);
  const int kingEntry = WHITE_KING * CELLS + 41;
  // The key is a xor of table entries, so xoring one entry of the start position with difference
  // changes the key by exactly that difference.
  if (!repeats(table, kingEntry, table[kingEntry] ^ difference)) {
    table[kingEntry] ^= difference;
    return;
  }
  for (int i = 0; i < n; ++i)
    if (!repeats(table, entries[i], table[entries[i]] ^ difference)) {
      table[entries[i]] ^= difference;
      return;
    }
}

bool writeTable(const std::string& name, const uint32_t (&table)[KEY_ENTRIES], std::string& error) {
  unsigned char bytes[4 * KEY_ENTRIES];
  // Shifting puts the low byte first whatever the machine's own byte order.
  for (int i = 0; i < KEY_ENTRIES; ++i)
    for (int k = 0; k < 4; ++k) bytes[4 * i + k] = static_cast<unsigned char>(table[i] >> (8 * k));
  FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) return error = "cannot create " + name, false;
  const bool written = std::fwrite(bytes, 1, sizeof bytes, file) == sizeof bytes;
  // Closing writes out what is still buffered, so a full disk may show only here.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) return error = "cannot write " + name, false;
  return true;
}

} // namespace

void startKeyOf(const KeyTables& tables, uint32_t& key1, uint32_t& key2) {
  // The tables are copied straight into the Book, without INITIALIZE, so no key file has to exist
  // yet.
  auto b = std::make_unique<Book>();
  std::memcpy(b->random1, tables.random1, sizeof tables.random1);
  std::memcpy(b->random2, tables.random2, sizeof tables.random2);
  b->BOEK_BEGIN();
  b->MAKE_HASHKEY();
  key1 = b->hashKey1;
  key2 = b->hashKey2;
}

void makeKeyTables(KeyTables& tables) {
  SplitMix64 numbers(KEY_SEED);
  fillTable(numbers, tables.random1);
  fillTable(numbers, tables.random2);
  uint32_t key1 = 0, key2 = 0;
  startKeyOf(tables, key1, key2);
  adjustStartKey(tables.random1, key1 ^ START_KEY1);
  adjustStartKey(tables.random2, key2 ^ START_KEY2);
}

bool writeKeyFiles(const std::string& directory, std::string& error) {
  auto tables = std::make_unique<KeyTables>();
  makeKeyTables(*tables);
  const std::string prefix = directory.empty() ? "" : directory + "/";
  return writeTable(prefix + "random1.bin", tables->random1, error) &&
         writeTable(prefix + "random2.bin", tables->random2, error);
}

} // namespace book
