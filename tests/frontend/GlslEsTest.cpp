// The browser's WebGL 2 takes the desktop's shaders through one translation step. Whether every
// shader then compiles is the browser test's to show (scripts/web --test); here, that the step
// changes only the version line and gives every type ES leaves without a precision one.

#include <gtest/gtest.h>

#include <string>

#include "frontend/Gl.h"

namespace {

TEST(GlslEs, OnlyTheVersionLineChangesAndEveryTypeWithoutADefaultGetsAPrecision) {
    const std::string body =
        "#define LIGHTS 2\nuniform sampler2DArray uSurfaces;\nin vec3 vNormal;\nout vec4 colour;\n"
        "void main() { colour = texture(uSurfaces, vec3(vNormal.xy, 0.0)); }\n";
    const std::string es = frontend::ToGlslEs("#version 330 core\n" + body);
    ASSERT_EQ(es.rfind("#version 300 es\n", 0), 0u) << es;
    EXPECT_EQ(es.substr(es.size() - body.size()), body) << "the shader's own text stays as written";
    for (const char* type : {"float", "int", "sampler2DArray", "sampler3D", "sampler2DShadow", "sampler2DArrayShadow"})
        EXPECT_NE(es.find(std::string("precision highp ") + type + ";\n"), std::string::npos) << type;
    EXPECT_EQ(es.find("core"), std::string::npos);
    // The precision lines come before anything of the shader's own, defines included.
    EXPECT_LT(es.find("precision"), es.find("#define"));
}

TEST(GlslEs, ASourceWithoutTheDesktopVersionLineIsLeftAlone) {
    for (const std::string source :
         {"", "#version 300 es\nvoid main() {}\n", "void main() {}\n", " #version 330 core\nvoid main() {}\n"})
        EXPECT_EQ(frontend::ToGlslEs(source), source);
    // A version line with a Windows line end loses it too.
    EXPECT_EQ(frontend::ToGlslEs("#version 330 core\r\nvoid main() {}\n").find('\r'), std::string::npos);
}

}  // namespace
