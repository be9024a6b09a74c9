// Must not compile: the simulator's library links the rules alone, never the stores or the engine.
#include "sim/Simulator.h"
#include "Rules/Machine.h"
#include "Data/PublicTool.h"
