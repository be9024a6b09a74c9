// The table behind webGlProcAddress: the renderer's GL function list, each name to emscripten's function.
// The GL headers come first with their prototypes on (GlFunctions.h asks for none), so every name in
// the list has a declaration here.
#include <GLES2/gl2.h>
#include <GLES3/gl3.h>
// Already included: GlFunctions.h's request for no prototypes changes nothing now.
#undef GL_GLES_PROTOTYPES

#include "engine/backend/web/WebGlLookup.h"

#include <cstring>

#include "engine/render/gl/GlFunctions.h"

namespace eng {

namespace {

struct Entry {
    const char* name;
    void* function;
};

#define ENG_WEB_GL_ENTRY(ret, name, args) {"gl" #name, reinterpret_cast<void*>(&gl##name)},
const Entry kEntries[] = {ENG_GL_REQUIRED(ENG_WEB_GL_ENTRY) ENG_GL_VERTEX_ARRAYS(ENG_WEB_GL_ENTRY)};
#undef ENG_WEB_GL_ENTRY

}  // namespace

void* webGlProcAddress(const char* name) {
    if (!name) return nullptr;
    for (const Entry& e : kEntries)
        if (std::strcmp(e.name, name) == 0) return e.function;
    return nullptr;
}

}  // namespace eng
