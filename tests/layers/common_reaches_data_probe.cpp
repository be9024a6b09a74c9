// Must not compile: Common sits under Data.
#include "Common/RecordFile.h"
#include "engine/platform/FileUtils.h"
#include "Data/UserInfo.h"
