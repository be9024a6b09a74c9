// The saved-file note: one flag, so that many saves in a frame cost the page one copy to its storage.
#include "engine/platform/SavedFiles.h"

#include <atomic>

namespace eng {

namespace {
std::atomic<bool> g_noted{false};
}

void SavedFiles::note() { g_noted.store(true, std::memory_order_release); }

bool SavedFiles::take() { return g_noted.exchange(false, std::memory_order_acq_rel); }

}  // namespace eng
