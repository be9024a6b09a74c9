// The writable folder kept in the browser's IndexedDB: loaded before the launch, copied back after saves.
#pragma once
#include <functional>
#include <string>

namespace eng {

// One per page. The folder lives in memory and IndexedDB keeps a copy; where IndexedDB is refused (a
// private window) the folder stays in memory only and the page is told once (Module.onStorageRefused).
class WebStorage {
public:
    // Called once the stored folder has been read back, or found refused (kept: false).
    using Loaded = std::function<void(bool kept)>;

    // Mounts the folder (a path ending with '/') over IndexedDB and reads back what was stored.
    void load(const std::string& directory, Loaded loaded);
    // Copies the folder to IndexedDB when a save was noted since the last copy; at most one copy is
    // under way at once, a save noted meanwhile waits for the next call. Called at the end of a frame.
    void flush();

    bool kept() const { return m_kept; }

private:
    friend struct WebStorageCallbacks;
    Loaded m_loaded;
    bool m_kept = false;
    bool m_copying = false;
};

}  // namespace eng
