#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "frontend/FrameLights.h"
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
        float params[4];  // surface kind, emission, rim, 1 / the surface's tile size
    };
    struct LightSet {
        int count = 0;
        int index[FrameLights::kMaxPerShape] = {};  // into the frame's point and spot lights
        bool operator==(const LightSet& o) const {
            return count == o.count && std::equal(index, index + count, o.index);
        }
    };
    struct Batch {
        GlMesh* mesh = nullptr;
        bool textured = false, rim = false;
        bool mirrored = false;  // scaled by a negative factor: its outside winds the other way
        LightSet lights;
        std::vector<Instance> instances;
        bool SameKind(const Batch& o) const {
            return mesh == o.mesh && textured == o.textured && rim == o.rim && mirrored == o.mirrored &&
                   lights == o.lights;
        }
    };
    // What every program of a frame is given, worked out once.
    struct FrameUniforms {
        float viewProjection[16];
        float camera[3], ambient[3], fogColor[3];
        float fogDensity2;
        int directionalCount;
        float toward[FrameLights::kMaxDirectional * 3], tint[FrameLights::kMaxDirectional * 3];
        float lightPosition[FrameLights::kMaxLocal * 4], lightDirection[FrameLights::kMaxLocal * 4],
            lightColor[FrameLights::kMaxLocal * 4];
    };
    // The programs: textured or not, with a rim or not, lit by 0 to kMaxPerShape lights.
    static constexpr int kTextured = 1, kRim = 2, kPerLight = 4;
    static constexpr int kVariants = kPerLight * (FrameLights::kMaxPerShape + 1);
    GlMesh& MeshFor(const WorldItem& item);
    void BuildMesh(GlMesh& mesh, const std::vector<float>& vertices, const std::vector<unsigned>& indices) const;
    void SetFrameUniforms(const SceneView& view, const Mat4& viewProjection, const FrameLights& lights);
    void DrawBatch(const Batch& batch);

    GlProgram programs_[kVariants];
    long long programFrame_[kVariants] = {};  // the frame each program was last given its uniforms
    long long frame_ = 0;
    FrameUniforms frameUniforms_{};
    GLuint surfaces_ = 0;
    GLuint instanceBuffer_ = 0;
    GlMesh box_, sphere_;
    std::map<int, GlMesh> capsules_;                     // by height-to-width ratio, in twentieths
    std::map<std::string, GlMesh, std::less<>> meshes_;  // the library's, by name, as they are drawn
    int drawCalls_ = 0, itemsDrawn_ = 0, itemsCulled_ = 0, lightsKept_ = 0, shapeLights_ = 0;
};

}  // namespace frontend
