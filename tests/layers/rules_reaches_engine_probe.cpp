// Must not compile: the rules are standard C++ alone.
#include "Rules/OddsTables.h"
#include "engine/base/Log.h"
