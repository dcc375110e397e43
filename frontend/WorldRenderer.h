#pragma once

#include <map>
#include <string>
#include <vector>

#include "frontend/Gl.h"
#include "frontend/SceneView.h"

namespace frontend {

// Draws the 3-D world of a SceneView into the bound framebuffer (an sRGB one): the shapes
// batched by mesh (one instanced draw per mesh, so a level is a handful of draw calls), lit by
// the scene's lights in linear light, fogged, tone-mapped. Needs a current OpenGL 3.3 context.
class WorldRenderer {
public:
    // At most this many lights shade a frame (the nearest to the camera win).
    static constexpr int kMaxLights = 16;

    WorldRenderer() = default;
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    bool Init(std::string& error);
    // Clears to the night sky and draws the world; nothing but the sky without a camera.
    void Draw(const SceneView& view, int width, int height);

    // What the last frame cost, for the bench and tests.
    int drawCalls() const { return drawCalls_; }
    int itemsDrawn() const { return itemsDrawn_; }
    int itemsCulled() const { return itemsCulled_; }

private:
    struct Instance {
        float model[16];
        float color[4];
        float params[4];  // surface kind, emission, rim, tint
    };
    GlMesh& MeshFor(const WorldItem& item);
    void BuildMesh(GlMesh& mesh, const std::vector<float>& vertices, const std::vector<unsigned>& indices);
    void DrawBatch(GlMesh& mesh, const std::vector<Instance>& instances);

    GlProgram program_;
    GLuint surfaces_ = 0;
    GLuint instanceBuffer_ = 0;
    GlMesh box_, sphere_;
    std::map<int, GlMesh> capsules_;  // by height-to-width ratio, in twentieths
    int drawCalls_ = 0, itemsDrawn_ = 0, itemsCulled_ = 0;
};

}  // namespace frontend
