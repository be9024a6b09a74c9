// Must not compile: the server's core reaches the rules, never the engine.
#include "Rules/OddsCodec.h"
#include "server/Storage.h"
#include "engine/base/Log.h"
