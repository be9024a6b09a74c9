// The renderer's one shader program: pixel positions to clip space, a tinted texel out, premultiplied.
#pragma once
#include <string>

#include "engine/render/gl/GlFunctions.h"

namespace eng {

// Attribute slots, bound before linking so every dialect agrees.
enum GlAttribute : GLuint { kGlPosition = 0, kGlColor = 1, kGlTexCoord = 2 };

struct GlProgram {
    GLuint program = 0;
    GLint scale = -1;    // vec2: pixels to clip space (2 / width, -2 / height)
    GLint texture = -1;  // sampler2D on unit 0
};

// Compiles and links the program for the context's dialect; false with the compiler's words in `error`.
// `straight`: the colour written straight rather than premultiplied (for drawing without blending).
bool buildGlProgram(const GlFunctions& gl, bool straight, GlProgram& out, std::string& error);

}  // namespace eng
