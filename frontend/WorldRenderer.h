#pragma once

#include <map>
#include <string>
#include <vector>

#include "frontend/Gl.h"
#include "frontend/SceneView.h"

namespace frontend {

// Draws the 3-D world of a SceneView into the bound framebuffer, already encoded for the screen
// (sRGB): the shapes batched by mesh (one instanced draw per mesh, nearest first so hidden
// pixels are not shaded), lit by the scene's lights in linear light (each shape by the few that
// reach it), fogged, tone-mapped. Needs a current OpenGL 3.3 context.
class WorldRenderer {
public:
    WorldRenderer() = default;
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    bool Init(std::string& error);
    // Clears `to` to the night sky and draws the world there; nothing but the sky without a
    // camera. Leaves the scissor test on `to`.
    void Draw(const SceneView& view, Viewport to);

    // What the last frame cost, for the bench and tests.
    int drawCalls() const { return drawCalls_; }
    int itemsDrawn() const { return itemsDrawn_; }
    int itemsCulled() const { return itemsCulled_; }
    // Point and spot lights the last frame kept, and how many lights lit its shapes, summed.
    int lightsKept() const { return lightsKept_; }
    int shapeLights() const { return shapeLights_; }

private:
    struct Instance {
        float model[16];
        float color[4];   // linear, with the object's tint
        float params[4];  // surface kind, emission, rim, lights
        float lights[4];  // indices of the point and spot lights that reach it
    };
    // The programs, by what a shape needs beyond the air's light (see the fragment shader).
    static constexpr int kTextured = 1, kLit = 2, kRim = 4, kVariants = 8;
    static int VariantOf(const Instance& in);
    GlMesh& MeshFor(const WorldItem& item);
    void BuildMesh(GlMesh& mesh, const std::vector<float>& vertices, const std::vector<unsigned>& indices);
    void DrawBatch(GlMesh& mesh, int variant, const std::vector<Instance>& instances);

    GlProgram programs_[kVariants];
    GLuint surfaces_ = 0;
    GLuint instanceBuffer_ = 0;
    GlMesh box_, sphere_;
    std::map<int, GlMesh> capsules_;  // by height-to-width ratio, in twentieths
    int drawCalls_ = 0, itemsDrawn_ = 0, itemsCulled_ = 0, lightsKept_ = 0, shapeLights_ = 0;
};

}  // namespace frontend
