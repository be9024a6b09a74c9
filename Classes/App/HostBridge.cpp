// The entry points the host calls back through.
#include "App/HostBridge.h"

#include "Data/UserInfo.h"

extern "C" {

// The host's thread credits the gold straight through the profile's locked update (what
// PublicTool::AddUserMoney does), so that it never builds the hub off the main thread.
void Java_com_tarnbeck_mirefin_Mirefin_nativeAddUserGold(void*, void*, int gold) {
    UserInfo::GetUserInfo()->AddMoneyAndSave(gold);
}

// May run on any thread: the flag is atomic.
void Java_com_tarnbeck_mirefin_BaseHelper_shareSuccess(void*, void*) { setShareDone(true); }
}
