// The front end's clock lines turned into the game's clock value
// (driver/game/Clock.h), the XBoard reading and the UCI reading side by
// side. Each reader changes only what its line says; a line that says
// nothing readable changes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/game/Clock.h"

// XBoard. "time N": the engine's clock, N centiseconds; false when no
// number follows the word.
bool readTimeLine(const char* line, Clock& clock);
// "otim N": the opponent's clock.
void readOtimLine(const char* line, Clock& clock);
// "level MPS BASE INC": MPS moves a period (0 the whole game), BASE minutes
// or minutes:seconds, INC seconds added after each move. Before the first
// time line, the base is both clocks. False when the line is refused.
// "level" and "st" are two forms of one time control: the last one read
// holds, and each ends the other.
bool readLevelLine(const char* line, Clock& clock);
// "st N": N seconds for every move.
void readStLine(const char* line, Clock& clock);
// "sd N": the search stops after level N.
void readSdLine(const char* line, Clock& clock);

// UCI. "go [wtime btime winc binc movestogo movetime depth infinite
// ponder]", its words: this move's clock for `colour`, in the clock's
// centiseconds (UCI counts milliseconds). Without movestogo the clock is
// for the rest of the game; under infinite the levels are searched to the
// last, whatever the clock. True when the answer waits for "stop"
// (infinite, ponder).
bool readGoWords(const std::vector<std::string>& words, uint8_t colour, Clock& clock);
