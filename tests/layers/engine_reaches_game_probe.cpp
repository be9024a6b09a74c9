// Must not compile: the engine knows nothing of the game. Its own headers resolve first.
#include "engine/scene/Node.h"
#include "Data/PublicTool.h"
