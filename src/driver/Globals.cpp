// The engine's three global objects, defined in one file so that they are
// built in this order: the protocol adapter, the game (whose constructor sets
// the starting position), then the move chooser. They are destroyed at exit
// in the reverse order.
#include "driver/Game.h"
#include "protocol/Xboard.h"
#include "search/Mind.h"

Xboard xboard;
Game joc;
Mind mind;
