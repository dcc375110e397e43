#pragma once

// The desktop's OpenGL 3.3 core through libepoxy; in the browser, WebGL 2 through the
// compiler's own OpenGL ES 3.0 headers.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>
#include <string_view>

namespace frontend {

// Where a picture goes in the bound framebuffer, in pixels from the bottom left.
struct Viewport {
    int x = 0, y = 0, width = 1280, height = 720;
};

// The shaders are written once, in GLSL 3.30 core. For OpenGL ES 3.0 (WebGL 2) the version
// line becomes "#version 300 es" followed by a default precision for every type that ES leaves
// without one (floats, and the samplers but 2D and cube); the rest of the text stays. A source
// without the desktop version line is returned as it is.
std::string ToGlslEs(std::string_view source);

// A vertex shader for a pass over the whole viewport: one triangle made from the vertex number (no
// buffers to keep), its `vUv` running 0 to 1 across the viewport. Draw it with three vertices.
extern const char* const kFullScreenTriangleVertex;

// A linked shader program. Compile and link errors are returned in `error` (the driver's log),
// never thrown: a front end that cannot draw says why and the run goes on without a window.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
    GLuint id() const { return id_; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

// A vertex array with its vertex buffer and (optional) index buffer, released together.
struct GlMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    void Release();
};

}  // namespace frontend
