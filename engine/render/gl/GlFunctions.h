// The GL entry points the renderer uses (the GL ES 2.0 / WebGL 1 subset, and vertex array objects
// where the context has them), loaded through the context's own lookup so one source serves every GL.
#pragma once
// Must stand before the include: gl2.h declares the gl* functions unless this is 0. With it the
// header still supplies the GL types, the constants and GL_APIENTRY, but no function to link
// against, so a call can be made just through the pointers in GlFunctions. Calling a plain
// glClear() by mistake then fails to compile instead of binding to whatever GL library is linked.
#define GL_GLES_PROTOTYPES 0
#include <GLES2/gl2.h>

#include <string>

namespace eng {

// The context's lookup of an entry point by name (SDL_GL_GetProcAddress, eglGetProcAddress, ...).
using GlProcLookup = void* (*)(const char* name);

// The one list of entry points the renderer can't do without. X is a macro taking the return type,
// the name without its "gl" prefix, and the argument types in their own parentheses, which keep
// their commas from splitting the macro argument. The list is expanded twice: in GlFunctions to
// declare a null pointer per entry, and in load() to look each up. Adding a line here therefore
// adds the member and its loading together, and also makes a context that lacks the function fail
// to load. A function that some accepted contexts lack belongs in an optional list instead.
#define ENG_GL_REQUIRED(X)                                                                                 \
    X(void, ActiveTexture, (GLenum))                                                                       \
    X(void, AttachShader, (GLuint, GLuint))                                                                \
    X(void, BindAttribLocation, (GLuint, GLuint, const GLchar*))                                           \
    X(void, BindBuffer, (GLenum, GLuint))                                                                  \
    X(void, BindFramebuffer, (GLenum, GLuint))                                                             \
    X(void, BindTexture, (GLenum, GLuint))                                                                 \
    X(void, BlendFuncSeparate, (GLenum, GLenum, GLenum, GLenum))                                           \
    X(void, BufferData, (GLenum, GLsizeiptr, const void*, GLenum))                                         \
    X(GLenum, CheckFramebufferStatus, (GLenum))                                                            \
    X(void, Clear, (GLbitfield))                                                                           \
    X(void, ClearColor, (GLfloat, GLfloat, GLfloat, GLfloat))                                              \
    X(void, CompileShader, (GLuint))                                                                       \
    X(GLuint, CreateProgram, ())                                                                           \
    X(GLuint, CreateShader, (GLenum))                                                                      \
    X(void, DeleteBuffers, (GLsizei, const GLuint*))                                                       \
    X(void, DeleteFramebuffers, (GLsizei, const GLuint*))                                                  \
    X(void, DeleteProgram, (GLuint))                                                                       \
    X(void, DeleteShader, (GLuint))                                                                        \
    X(void, DeleteTextures, (GLsizei, const GLuint*))                                                      \
    X(void, Disable, (GLenum))                                                                             \
    X(void, DrawArrays, (GLenum, GLint, GLsizei))                                                          \
    X(void, DrawElements, (GLenum, GLsizei, GLenum, const void*))                                          \
    X(void, Enable, (GLenum))                                                                              \
    X(void, EnableVertexAttribArray, (GLuint))                                                             \
    X(void, Finish, ())                                                                                    \
    X(void, FramebufferTexture2D, (GLenum, GLenum, GLenum, GLuint, GLint))                                 \
    X(void, GenBuffers, (GLsizei, GLuint*))                                                                \
    X(void, GenFramebuffers, (GLsizei, GLuint*))                                                           \
    X(void, GenTextures, (GLsizei, GLuint*))                                                               \
    X(GLenum, GetError, ())                                                                                \
    X(void, GetIntegerv, (GLenum, GLint*))                                                                 \
    X(void, GetProgramInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                                       \
    X(void, GetProgramiv, (GLuint, GLenum, GLint*))                                                        \
    X(void, GetShaderInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                                        \
    X(void, GetShaderiv, (GLuint, GLenum, GLint*))                                                         \
    X(const GLubyte*, GetString, (GLenum))                                                                 \
    X(GLint, GetUniformLocation, (GLuint, const GLchar*))                                                  \
    X(void, LinkProgram, (GLuint))                                                                         \
    X(void, PixelStorei, (GLenum, GLint))                                                                  \
    X(void, ReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))                           \
    X(void, Scissor, (GLint, GLint, GLsizei, GLsizei))                                                     \
    X(void, ShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*))                           \
    X(void, TexImage2D, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))      \
    X(void, TexParameteri, (GLenum, GLenum, GLint))                                                        \
    X(void, Uniform1i, (GLint, GLint))                                                                     \
    X(void, Uniform1f, (GLint, GLfloat))                                                                   \
    X(void, Uniform2f, (GLint, GLfloat, GLfloat))                                                          \
    X(void, UseProgram, (GLuint))                                                                          \
    X(void, VertexAttribPointer, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))                 \
    X(void, Viewport, (GLint, GLint, GLsizei, GLsizei))

// Vertex array objects: core in GL 3.0+ and ES 3 / WebGL 2, an OES extension on ES 2.
#define ENG_GL_VERTEX_ARRAYS(X)                  \
    X(void, GenVertexArrays, (GLsizei, GLuint*)) \
    X(void, BindVertexArray, (GLuint))           \
    X(void, DeleteVertexArrays, (GLsizei, const GLuint*))

// Copying between framebuffers: core in GL 3.0+ and ES 3 / WebGL 2.
#define ENG_GL_BLIT(X) X(void, BlitFramebuffer, (GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum))
#ifndef GL_READ_FRAMEBUFFER
// The ES 2 header knows a single framebuffer target, GL_FRAMEBUFFER, while a blit needs a separate
// source and destination. The values are the standard ones of GL 3 and ES 3. They are of use just
// where BlitFramebuffer was loaded, as binding to these targets is an error on a plain ES 2
// context.
#define GL_READ_FRAMEBUFFER 0x8CA8
#define GL_DRAW_FRAMEBUFFER 0x8CA9
#endif

// Which shading language the context speaks.
enum class GlDialect { Es2, Es3, Desktop2, Desktop3Core };

// The table of loaded functions, called like methods: m_gl.BindTexture(...). Before load()
// succeeds the pointers may be null, and a failed load can leave some filled and the rest null, so
// the table must not be used after a false return. After success the required pointers are set,
// but those of the two optional lists may still be null: check vertexArrays before using the
// vertex array functions, and BlitFramebuffer itself before a blit.
struct GlFunctions {
// Turns a list entry into a pointer member that starts null: X(void, Clear, (GLbitfield)) becomes
// void(GL_APIENTRY* Clear)(GLbitfield) = nullptr. GL_APIENTRY carries the platform's calling
// convention, which must match the one used in the casts in load(), or calls would corrupt the
// stack where the conventions differ.
#define ENG_GL_MEMBER(ret, name, args) ret(GL_APIENTRY* name) args = nullptr;
    ENG_GL_REQUIRED(ENG_GL_MEMBER)
    ENG_GL_VERTEX_ARRAYS(ENG_GL_MEMBER)
    ENG_GL_BLIT(ENG_GL_MEMBER)
#undef ENG_GL_MEMBER

    GlDialect dialect = GlDialect::Es2;
    // Whether GenVertexArrays and the others were found (and the dialect wants them).
    bool vertexArrays = false;

    // Looks every entry point up in the current context and reads its version. False, naming
    // the first missing entry point or the version refused, in `error`.
    bool load(GlProcLookup lookup, std::string& error);
};

}  // namespace eng
