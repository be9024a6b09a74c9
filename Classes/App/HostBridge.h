// The entry points the host calls back through; the calls into the host are in Common/HostBridge.h.
#pragma once

#include "Common/HostBridge.h"

// Their native names; the environment and class arguments are unused.
extern "C" {
void Java_com_tarnbeck_mirefin_Mirefin_nativeAddUserGold(void* env, void* cls, int gold);
void Java_com_tarnbeck_mirefin_BaseHelper_shareSuccess(void* env, void* cls);
}
