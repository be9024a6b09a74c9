// The GL entry points of the page's WebGL context, by name, for GlFunctions::load.
#pragma once

namespace eng {

// The function emscripten's WebGL layer gives for a GL ES 2 name, or for the vertex-array ones of
// WebGL 2; nullptr for any other name. A table of the renderer's own functions, so the bundle holds
// only the GL it draws with.
void* webGlProcAddress(const char* name);

}  // namespace eng
