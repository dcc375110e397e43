#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "frontend/FrameLights.h"
#include "frontend/Gl.h"
#include "frontend/SceneView.h"

namespace frontend {

// Where the torch's shadow map looks from and what it covers: the spot's cone, seen from the light.
struct ShadowView {
    Mat4 viewProjection;  // world to the map's clip space
    Mat4 lookup;          // world to the map's texture coordinates and depth (0 to 1 each)
    float nearPlane = 0.4f, farPlane = 25;
    // For a spot at `light` (its position, direction, range and outer cone).
    static ShadowView ForSpot(const LightItem& light);
};

// Draws the 3-D world of a SceneView into the bound framebuffer, already encoded for the screen
// (sRGB): the shapes batched by mesh (one instanced draw per mesh, nearest first so hidden
// pixels are not shaded), lit by the scene's lights in linear light (each shape by the few that
// reach it; a large box by the lights that reach each part of it), the torch's shadows from a
// small depth map of its cone, fogged by distance and by the mist on the ground, tone-mapped; then
// glows (the checkpoints' columns) added over it. Needs a current OpenGL 3.3 context.
class WorldRenderer {
public:
    // The side of the torch's shadow map, in texels: its cone is 32 degrees, so at 10 m a texel is
    // about 2.5 cm across, finer than the pixels of what it lights there.
    static constexpr int kShadowSize = 256;
    // A box longer than this along the ground is lit part by part, so a lamp's light is only paid
    // for where it reaches.
    static constexpr float kPartLength = 8;
    // Beyond this the fog has taken the grain of a surface: a shape no nearer is drawn in its
    // plain colour.
    static constexpr float kTextureReach = 20;

    WorldRenderer() = default;
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    bool Init(std::string& error);
    // Clears `to` to the night sky and draws the world there; nothing but the sky without a
    // camera. Leaves the scissor test on `to`. With a `scale` under 1 the world is drawn at that
    // share of the width and height, off screen, and stretched over `to` (RenderScale).
    void Draw(const SceneView& view, Viewport to, float scale = 1);

    // What the last frame cost, for the bench and tests.
    int drawCalls() const { return drawCalls_; }
    int itemsDrawn() const { return itemsDrawn_; }
    int itemsCulled() const { return itemsCulled_; }
    // Point and spot lights the last frame kept, and how many lights lit its shapes, summed.
    int lightsKept() const { return lightsKept_; }
    int shapeLights() const { return shapeLights_; }
    // The shapes drawn into the last frame's shadow map (0: no light cast shadows).
    int shadowCasters() const { return shadowCasters_; }
    // Triangles sent to be drawn in the last frame, and into its shadow map.
    long long triangles() const { return triangles_; }
    long long shadowTriangles() const { return shadowTriangles_; }

private:
    struct Instance {
        float model[16];
        float color[4];   // linear, with the object's tint
        float params[4];  // surface kind, emission, rim, 1 / the surface's tile size
    };
    struct LightSet {
        int count = 0;
        int index[FrameLights::kMaxPerShape] = {};  // into the frame's point and spot lights
        // What index[0] is: 0 a lamp (a point light, as the others are), 1 a spot, 2 the spot with
        // the shadow map.
        int first = 0;
        bool operator==(const LightSet& o) const {
            return count == o.count && first == o.first && std::equal(index, index + count, o.index);
        }
    };
    struct Batch {
        GlMesh* mesh = nullptr;
        bool textured = false, rim = false;
        bool mirrored = false;  // scaled by a negative factor: its outside winds the other way
        bool glow = false;
        bool twoSided = false;
        LightSet lights;
        std::vector<Instance> instances;
        bool SameKind(const Batch& o) const {
            return mesh == o.mesh && textured == o.textured && rim == o.rim && mirrored == o.mirrored &&
                   glow == o.glow && twoSided == o.twoSided && lights == o.lights;
        }
    };
    // What every program of a frame is given, worked out once.
    struct FrameUniforms {
        float viewProjection[16];
        float camera[3], ambient[3], fogColor[3];
        float fog[4];  // density squared, the ground's mist a metre, 1 / its height, its share at the eye
        int directionalCount;
        float toward[FrameLights::kMaxDirectional * 3], tint[FrameLights::kMaxDirectional * 3];
        float lightPosition[FrameLights::kMaxLocal * 4], lightDirection[FrameLights::kMaxLocal * 4],
            lightColor[FrameLights::kMaxLocal * 4];
        float shadowLookup[16];
    };
    // A program and where its uniforms are, looked up once.
    struct Program {
        GlProgram gl;
        GLint viewProjection = -1, camera = -1, ambient = -1, fogColor = -1, fog = -1, directionalCount = -1,
              toward = -1, tint = -1, lightPosition = -1, lightDirection = -1, lightColor = -1, shadowLookup = -1;
        long long frame = 0;  // the frame it was last given the frame's uniforms
        bool Build(const std::string& vertex, const std::string& fragment, std::string& error);
    };
    // The programs: textured or not, with a rim or not, seen from both sides or not (what is seen
    // through), the kind of the first light (LightSet::first), lit by 0 to kMaxPerShape lights.
    // Each is built the first time a shape needs it.
    static constexpr int kTextured = 1, kRim = 2, kTwoSided = 4, kFirst = 8, kPerLight = 24;
    static constexpr int kVariants = kPerLight * (FrameLights::kMaxPerShape + 1);
    Program* ProgramFor(int variant, std::string* error = nullptr);
    GlMesh& MeshFor(const WorldItem& item);
    void BuildMesh(GlMesh& mesh, const std::vector<float>& vertices, const std::vector<unsigned>& indices) const;
    void SetFrameUniforms(const SceneView& view, const Mat4& viewProjection, const FrameLights& lights);
    void Use(Program& program);
    void DrawBatch(const Batch& batch);
    // The shadow map of the light at `light` in the frame's local lights, from the opaque shapes in
    // its cone; false when there is nothing to draw it with.
    bool DrawShadowMap(const SceneView& view, const LightItem& light);
    void DrawWorld(const SceneView& view, Viewport to, GLuint target);
    // The off-screen picture of a scaled frame, made (again) for its size.
    bool SmallTarget(int width, int height);

    Program programs_[kVariants];
    bool tried_[kVariants] = {};
    Program glowProgram_;
    GlProgram depthProgram_;
    GlProgram stretchProgram_;
    GLuint stretchArray_ = 0;
    GLint depthViewProjection_ = -1;
    long long frame_ = 0;
    FrameUniforms frameUniforms_{};
    GLuint surfaces_ = 0;
    GLuint instanceBuffer_ = 0;
    GLuint shadowMap_ = 0, shadowFramebuffer_ = 0;
    GLuint smallFramebuffer_ = 0, smallColor_ = 0, smallDepth_ = 0;
    int smallWidth_ = 0, smallHeight_ = 0;
    GlMesh box_, sphere_;
    std::map<int, GlMesh> capsules_;                     // by height-to-width ratio, in twentieths
    std::map<std::string, GlMesh, std::less<>> meshes_;  // the library's, by name, as they are drawn
    int drawCalls_ = 0, itemsDrawn_ = 0, itemsCulled_ = 0, lightsKept_ = 0, shapeLights_ = 0, shadowCasters_ = 0;
    long long triangles_ = 0, shadowTriangles_ = 0;
};

}  // namespace frontend
