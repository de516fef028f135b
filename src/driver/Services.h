// The engine's answers to the protocol's questions (an analysis, a hint, the
// book's moves), for the program entry to hand to the protocol.
#pragma once

#include "protocol/Frontend.h"

EngineServices& gameServices();
