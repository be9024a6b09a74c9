// Must not compile: Data sits under Scene. The allowed includes come first, so the error names the
// forbidden one only when everything below Data resolves.
#include "Common/RecordFile.h"
#include "Data/PublicTool.h"
#include "Rules/OddsTables.h"
#include "engine/scene/Node.h"
#include "Scene/RadioMenu.h"
