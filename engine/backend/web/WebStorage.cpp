// The writable folder over emscripten's IDBFS: FS.syncfs(true) before the launch, FS.syncfs(false) after saves.
#include "engine/backend/web/WebStorage.h"

#include <emscripten/emscripten.h>

#include "engine/platform/SavedFiles.h"

namespace eng {

struct WebStorageCallbacks {
    static void loaded(WebStorage* storage, bool kept) {
        storage->m_kept = kept;
        if (storage->m_loaded) storage->m_loaded(kept);
    }
    static void copied(WebStorage* storage, bool ok) {
        storage->m_copying = false;
        if (!ok) storage->m_kept = false;
    }
};

}  // namespace eng

extern "C" {
EMSCRIPTEN_KEEPALIVE void eng_web_storage_loaded(void* storage, int kept) {
    eng::WebStorageCallbacks::loaded(static_cast<eng::WebStorage*>(storage), kept != 0);
}
EMSCRIPTEN_KEEPALIVE void eng_web_storage_copied(void* storage, int ok) {
    eng::WebStorageCallbacks::copied(static_cast<eng::WebStorage*>(storage), ok != 0);
}
}

// A refusal reaches the page once, whichever step met it first.
EM_JS(void, eng_web_storage_mount, (const char* directory, void* storage), {
    let path = UTF8ToString(directory);
    while (path.length > 1 && path.endsWith("/")) path = path.slice(0, -1);
    const refuse = (why) => {
        console.warn("progress will not be kept: " + why);
        if (!Module.engStorageRefused && Module.onStorageRefused) Module.onStorageRefused(String(why));
        Module.engStorageRefused = true;
    };
    try {
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        refuse(e);
        _eng_web_storage_loaded(storage, 0);
        return;
    }
    FS.syncfs(true, (error) => {
        if (error) refuse(error);
        _eng_web_storage_loaded(storage, error ? 0 : 1);
    });
});

// Module.engStorage tells the page's tests whether a copy is under way and how many were done.
EM_JS(void, eng_web_storage_copy, (void* storage), {
    const state = Module.engStorage || (Module.engStorage = {copying: false, copies: 0});
    state.copying = true;
    FS.syncfs(false, (error) => {
        state.copying = false;
        state.copies += 1;
        if (error) {
            console.warn("progress will not be kept: " + error);
            if (!Module.engStorageRefused && Module.onStorageRefused) Module.onStorageRefused(String(error));
            Module.engStorageRefused = true;
        }
        _eng_web_storage_copied(storage, error ? 0 : 1);
    });
});

namespace eng {

void WebStorage::load(const std::string& directory, Loaded loaded) {
    m_loaded = std::move(loaded);
    eng_web_storage_mount(directory.c_str(), this);
}

void WebStorage::flush() {
    if (m_copying) return;
    // Refused: the note is dropped, the folder stays in memory.
    if (!SavedFiles::take() || !m_kept) return;
    m_copying = true;
    eng_web_storage_copy(this);
}

}  // namespace eng
