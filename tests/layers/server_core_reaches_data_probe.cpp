// Must not compile: the server reads tables with the rules' codecs, not through the game's hub.
#include "Rules/OddsCodec.h"
#include "server/Storage.h"
#include "Data/PublicTool.h"
