// Shader sources written once, with the few words that differ between GLSL dialects as macros.
#include "engine/render/gl/GlShaders.h"

#include <vector>

namespace eng {

namespace {

// Pixel y grows downwards, so u_scale has a negative y and the offset puts pixel (0, 0) at the
// top-left corner of clip space. For a 320 by 480 target the scale is (2/320, -2/480): pixel (160,
// 240) lands on (0, 0) and pixel (320, 480) on (1, -1). The colour is premultiplied before
// interpolation, so (1, 0.5, 0, 0.5) goes out as (0.5, 0.25, 0, 0.5).
const char* const kVertexBody = R"(
ATTR vec2 a_position;
ATTR vec4 a_color;
ATTR vec2 a_texCoord;
uniform vec2 u_scale;
VARY_OUT vec4 v_color;
VARY_OUT vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position * u_scale + vec2(-1.0, 1.0), 0.0, 1.0);
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texCoord = a_texCoord;
}
)";

// Textures hold premultiplied texels, so the tint multiplies all four channels. The common program has
// no branch: a software rasteriser runs every fragment through all of it.
const char* const kFragmentBody = R"(
uniform sampler2D u_texture;
VARY_IN vec4 v_color;
VARY_IN vec2 v_texCoord;
void main() {
    vec4 c = TEX(u_texture, v_texCoord) * v_color;
#ifdef STRAIGHT
    if (c.a > 0.0) c.rgb /= c.a;
#endif
    FRAG = c;
}
)";

// Must come first in the source, since GLSL wants #version before anything else. `fragment`
// matters only to the two newer dialects, which declare their own output variable; the older two
// write the built-in gl_FragColor.
std::string header(GlDialect dialect, bool fragment) {
    switch (dialect) {
    case GlDialect::Es3:
        return std::string("#version 300 es\nprecision highp float;\n#define ATTR in\n#define VARY_OUT out\n"
                           "#define VARY_IN in\n#define TEX texture\n") +
               (fragment ? "out vec4 o_color;\n#define FRAG o_color\n" : "");
    case GlDialect::Desktop3Core:
        return std::string("#version 330 core\n#define ATTR in\n#define VARY_OUT out\n#define VARY_IN in\n"
                           "#define TEX texture\n") +
               (fragment ? "out vec4 o_color;\n#define FRAG o_color\n" : "");
    case GlDialect::Desktop2:
        return "#version 120\n#define ATTR attribute\n#define VARY_OUT varying\n#define VARY_IN varying\n"
               "#define TEX texture2D\n#define FRAG gl_FragColor\n";
    case GlDialect::Es2: break;
    }
    // Texture coordinates into a large sheet need more than mediump's ten bits where the GPU has them.
    return "#version 100\n#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\n"
           "precision mediump float;\n#endif\n#define ATTR attribute\n#define VARY_OUT varying\n"
           "#define VARY_IN varying\n#define TEX texture2D\n#define FRAG gl_FragColor\n";
}

// Returns 0 on failure, a name GL never gives a shader, and writes `error` only then.
GLuint compile(const GlFunctions& gl, GLenum kind, const std::string& source, std::string& error) {
    GLuint shader = gl.CreateShader(kind);
    const GLchar* text = source.c_str();
    gl.ShaderSource(shader, 1, &text, nullptr);
    gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminator and is 0 when there is no log; one zeroed
    // character at least keeps log.data() a valid C string.
    std::vector<GLchar> log(size_t(length > 0 ? length : 1), 0);
    gl.GetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    gl.DeleteShader(shader);
    return 0;
}

}  // namespace

// `out` is written only once the link has succeeded, so a failed build leaves the caller's program
// as it was.
bool buildGlProgram(const GlFunctions& gl, bool straight, GlProgram& out, std::string& error) {
    GLuint vs = compile(gl, GL_VERTEX_SHADER, header(gl.dialect, false) + kVertexBody, error);
    if (!vs) return false;
    // The STRAIGHT define sits between header and body: after #version, before the #ifdef that
    // tests it.
    GLuint fs = compile(gl, GL_FRAGMENT_SHADER,
                        header(gl.dialect, true) + (straight ? "#define STRAIGHT\n" : "") + kFragmentBody, error);
    if (!fs) {
        gl.DeleteShader(vs);
        return false;
    }
    GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    gl.BindAttribLocation(program, kGlPosition, "a_position");
    gl.BindAttribLocation(program, kGlColor, "a_color");
    gl.BindAttribLocation(program, kGlTexCoord, "a_texCoord");
    gl.LinkProgram(program);
    // Done before the link status is read, so the failure path has only the program to delete.
    gl.DeleteShader(vs);  // flagged: they go with the program
    gl.DeleteShader(fs);
    GLint ok = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<GLchar> log(size_t(length > 0 ? length : 1), 0);
        gl.GetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
        error = std::string("shader program: ") + log.data();
        gl.DeleteProgram(program);
        return false;
    }
    out.program = program;
    // Uniform locations are assigned by the link, so they can't be asked for earlier.
    out.scale = gl.GetUniformLocation(program, "u_scale");
    out.texture = gl.GetUniformLocation(program, "u_texture");
    return true;
}

}  // namespace eng
