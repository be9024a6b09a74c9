// Loading the GL entry points and telling the context's dialect from its version string.
#include "engine/render/gl/GlFunctions.h"

#include <cstdio>
#include <cstring>

namespace eng {

namespace {
// "OpenGL ES 3.0 Mesa ...", "OpenGL ES 2.0 (WebGL 1.0)", "4.5 (Core Profile) Mesa ...", "2.1 Mesa ...".
bool readDialect(const char* version, GlDialect& dialect) {
    if (!version) return false;
    int major = 0, minor = 0;
    const char* es = std::strstr(version, "OpenGL ES");
    if (es) {
        // The offset 9 steps past "OpenGL ES". The second pattern skips text before the digits:
        // "OpenGL ES-CM 1.1" fails the first scan at "-CM", then gives 1 and 1, and the major
        // version test below refuses it.
        if (std::sscanf(es + 9, "%d.%d", &major, &minor) < 1 && std::sscanf(es + 9, "%*[^0-9]%d.%d", &major, &minor) < 1)
            return false;
        dialect = major >= 3 ? GlDialect::Es3 : GlDialect::Es2;
        return major >= 2;
    }
    if (std::sscanf(version, "%d.%d", &major, &minor) < 2) return false;
    // Desktop 2.0 is refused and 2.1 accepted; 3.2 still counts as Desktop2 below, 3.3 as
    // Desktop3Core.
    if (major < 2 || (major == 2 && minor < 1)) return false;
    // A 3.3+ context may be core: its shaders then need the 3.30 language and a vertex array.
    dialect = major > 3 || (major == 3 && minor >= 3) ? GlDialect::Desktop3Core : GlDialect::Desktop2;
    return true;
}
}  // namespace

bool GlFunctions::load(GlProcLookup lookup, std::string& error) {
    if (!lookup) {
        error = "no GL entry point lookup";
        return false;
    }
// One name serves as both member and lookup key: ActiveTexture is filled from "glActiveTexture".
// The return sits inside the macro, so loading stops at the first entry point not found.
#define ENG_GL_LOAD(ret, name, args)                                                    \
    name = reinterpret_cast<ret(GL_APIENTRY*) args>(lookup("gl" #name));                \
    if (!name) {                                                                        \
        error = "the GL context has no gl" #name;                                       \
        return false;                                                                   \
    }
    // Must run before the version is read, since GetString is itself one of these pointers.
    ENG_GL_REQUIRED(ENG_GL_LOAD)
#undef ENG_GL_LOAD
    const char* version = reinterpret_cast<const char*>(GetString(GL_VERSION));
    if (!readDialect(version, dialect)) {
        error = std::string("GL version \"") + (version ? version : "") + "\" is older than GL 2.1 / GL ES 2.0";
        return false;
    }
    // On Es2 and Desktop2 the optional pointers stay null, which callers test before using them.
    const bool wantsArrays = dialect == GlDialect::Es3 || dialect == GlDialect::Desktop3Core;
#define ENG_GL_LOAD_OPTIONAL(ret, name, args) name = reinterpret_cast<ret(GL_APIENTRY*) args>(lookup("gl" #name));
    if (wantsArrays) {
        ENG_GL_VERTEX_ARRAYS(ENG_GL_LOAD_OPTIONAL)
        ENG_GL_BLIT(ENG_GL_LOAD_OPTIONAL)
    }
#undef ENG_GL_LOAD_OPTIONAL
    // All three or none: a partial set counts as no vertex arrays, which Es3 can do without but a
    // core context cannot.
    vertexArrays = wantsArrays && GenVertexArrays && BindVertexArray && DeleteVertexArrays;
    if (dialect == GlDialect::Desktop3Core && !vertexArrays) {
        error = "the GL 3 context has no vertex array objects";
        return false;
    }
    return true;
}

}  // namespace eng
