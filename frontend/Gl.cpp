/*
 * Compiles and links shader pairs into GL programs and frees the GL objects made for drawing.
 * Build sends each stage through Compile, which in the browser first rewrites the text with
 * ToGlslEs, then links the two; the first failure stops it and leaves the reason in `error`. Every
 * GL call here acts on the current context, so one must be current.
 */
#include "frontend/Gl.h"

#include <vector>

namespace frontend {

// Vertices 0, 1 and 2 give corners (0,0), (2,0) and (0,2), so positions (-1,-1), (3,-1) and
// (-1,3): the triangle overhangs the viewport and clipping trims it. `#version` must directly
// follow the opening bracket, or ToGlslEs would not match it.
const char* const kFullScreenTriangleVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

namespace {

#ifdef __EMSCRIPTEN__
constexpr bool kGles = true;
#else
constexpr bool kGles = false;
#endif

constexpr std::string_view kDesktopVersion = "#version 330 core";
// highp everywhere: positions and light falloff need it, and WebGL 2 has it in every stage.
constexpr std::string_view kEsHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp samplerCube;\n"
    "precision highp sampler2DArray;\n"
    "precision highp sampler3D;\n"
    "precision highp sampler2DShadow;\n"
    "precision highp sampler2DArrayShadow;\n"
    "precision highp samplerCubeShadow;\n"
    "precision highp isampler2D;\n"
    "precision highp usampler2D;\n";

GLuint Compile(GLenum kind, const char* text, std::string& error) {
    // `source` may point into this string, so it has to live until glShaderSource has copied the
    // text.
    const std::string translated = kGles ? ToGlslEs(text) : std::string();
    const char* source = kGles ? translated.c_str() : text;
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed char, so an empty log still reads as a terminated string.
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

std::string ToGlslEs(std::string_view source) {
    if (source.substr(0, kDesktopVersion.size()) != kDesktopVersion) return std::string(source);
    std::string_view rest = source.substr(kDesktopVersion.size());
    // The rest of the version line (spaces, its end) goes with it.
    const auto lineEnd = rest.find('\n');
    rest = lineEnd == std::string_view::npos ? std::string_view() : rest.substr(lineEnd + 1);
    // Twelve header lines replace one, so line numbers in an ES driver's log run 11 higher than in
    // the source.
    std::string out(kEsHeader);
    out += rest;
    return out;
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* vertexSource, const char* fragmentSource, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Still attached, the shaders are only marked for deletion here and go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        glDeleteProgram(id_);
        // Back to 0, so the destructor does not delete the program again.
        id_ = 0;
        return false;
    }
    return true;
}

void GlMesh::Release() {
    if (ibo) glDeleteBuffers(1, &ibo);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    // Zeroed names make a second Release do nothing.
    vao = vbo = ibo = 0;
    indexCount = 0;
}

}  // namespace frontend
