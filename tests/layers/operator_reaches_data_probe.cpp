// Must not compile: the operator page reaches the rules alone, never the game's stores or the engine.
#include "Rules/OddsTables.h"
#include "operator/Site.h"
#include "Data/PublicTool.h"
