#pragma once

#include <epoxy/gl.h>

#include <string>

namespace frontend {

// Where a picture goes in the bound framebuffer, in pixels from the bottom left.
struct Viewport {
    int x = 0, y = 0, width = 1280, height = 720;
};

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
