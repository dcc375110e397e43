#include "frontend/WorldRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "frontend/FrameLights.h"
#include "frontend/SurfaceTextures.h"

namespace frontend {

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aParams;
layout(location = 8) in vec4 aLights;
uniform mat4 uViewProjection;
uniform vec3 uAmbient;
uniform int uDirectionalCount;
uniform vec3 uDirectionalToward[2];
uniform vec3 uDirectionalColor[2];
out vec3 vWorld;
out vec3 vNormal;
out vec3 vAir;
flat out vec4 vColor;
flat out vec4 vParams;
flat out vec4 vLights;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    // Normals through the inverse transpose of rotation x scale: the rotation of n / scale.
    vec3 s2 = vec3(dot(aModel[0].xyz, aModel[0].xyz), dot(aModel[1].xyz, aModel[1].xyz),
                   dot(aModel[2].xyz, aModel[2].xyz));
    vec3 n = mat3(aModel) * (aNormal / max(s2, vec3(1e-8)));
    // The air's light (ambient, the moon) is even, so it is worked out per vertex: exact on the
    // flat faces of boxes, smooth on round shapes, and off the per-pixel bill.
    vec3 unit = normalize(n);
    vec3 air = uAmbient;
    for (int i = 0; i < uDirectionalCount; ++i)
        air += uDirectionalColor[i] * max(dot(unit, uDirectionalToward[i]), 0.0);
    vAir = air;
    vNormal = n;
    vWorld = world.xyz;
    vColor = aColor;
    vParams = aParams;
    vLights = aLights;
    gl_Position = uViewProjection * world;
}
)";

// The software renderer works out both sides of every branch at every pixel, so what only some
// shapes need (a surface texture, the point and spot lights, a monster's rim) is compiled in or
// out: each mix is its own program, made from this source with TEXTURED, LIT and RIM defined.
const char* kFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vAir;
flat in vec4 vColor;
flat in vec4 vParams;
flat in vec4 vLights;
uniform sampler2DArray uSurfaces;
uniform float uInverseTile[9];
uniform vec3 uCamera;
uniform vec3 uFogColor;
uniform float uFogDensity2;
uniform float uExposure;
uniform vec4 uLightPosition[16];   // xyz, 1 / range^2
uniform vec4 uLightDirection[16];  // xyz, cosine of the outer cone (-2 for a point light)
uniform vec4 uLightColor[16];      // rgb x intensity, 1 / (inner cosine - outer cosine)
out vec4 fragColor;

// Film's response: straight in the darks, where a night scene lives, rolling off into the lights.
vec3 Film(vec3 x) { return 1.0 - exp(-x); }
vec3 Encode(vec3 c) { return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c)); }

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 base = vColor.rgb;
#if TEXTURED
    // Mapped by world position along the face's main axis, so big boxes keep the grain's size.
    int kind = int(vParams.x + 0.5);
    vec3 a = abs(n);
    vec2 uv = a.x > a.y && a.x > a.z ? vWorld.zy : (a.y > a.z ? vWorld.xz : vWorld.xy);
    base *= texture(uSurfaces, vec3(uv * uInverseTile[kind], float(kind))).rgb * 2.0;
#endif
    vec3 toCamera = uCamera - vWorld;
    float cameraDistance2 = dot(toCamera, toCamera);
    vec3 v = toCamera * inversesqrt(max(cameraDistance2, 1e-8));
    vec3 light = vAir;
#if LIT
    int count = int(vParams.w + 0.5);
    for (int k = 0; k < count; ++k) {
        int i = int(vLights[k] + 0.5);
        vec3 toLight = uLightPosition[i].xyz - vWorld;
        float d2 = max(dot(toLight, toLight), 1e-8);
        vec3 l = toLight * inversesqrt(d2);
        float r2 = d2 * uLightPosition[i].w;
        float window = clamp(1.0 - r2 * r2, 0.0, 1.0);
        float cone = clamp((dot(-l, uLightDirection[i].xyz) - uLightDirection[i].w) * uLightColor[i].w, 0.0, 1.0);
        float att = window * window / (1.0 + 0.02 * d2) * cone * cone * (3.0 - 2.0 * cone);
        float diffuse = max(dot(n, l), 0.0);
        float shine = max(dot(n, normalize(l + v)), 0.0);
        shine *= shine;
        shine *= shine;
        shine *= shine;
        shine *= shine;
        light += uLightColor[i].rgb * (diffuse * (1.0 + 0.2 * shine) * att);
    }
#endif
    vec3 c = base * (light + vParams.y);
#if RIM
    c += vec3(0.55, 0.12, 0.1) * pow(1.0 - max(dot(n, v), 0.0), 3.0) * vParams.z * 0.12;
#endif
    // The fog is the night sky's colour as it is seen, so it goes on after the exposure.
    float fog = exp(-cameraDistance2 * uFogDensity2);
    fragColor = vec4(Encode(mix(uFogColor, Film(c * uExposure), fog)), vColor.a);
}
)";

// How bright the night is drawn before the tone curve.
constexpr float kExposure = 3.0f;
// Where fog leaves less than a fifth of a percent of an object: no need to draw it.
constexpr float kFogCut = 2.5f;

// The scene's colours are given as they are to look on screen (sRGB); light is added up in
// linear light, and the shader encodes the result back the same way, so the sky and the fog
// that swallows far things come out as the one colour the scene asked for.
float Linear(float srgb) {
    const float c = std::clamp(srgb, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

void Push(std::vector<float>& v, engine::Vec3 p, engine::Vec3 n) { v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z}); }

void BoxGeometry(std::vector<float>& v, std::vector<unsigned>& idx) {
    const engine::Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& n : normals) {
        const engine::Vec3 u = std::abs(n.y) > 0.5f ? engine::Vec3{1, 0, 0} : engine::Vec3{0, 1, 0};
        const engine::Vec3 w = engine::Vec3::Cross(n, u);
        const unsigned first = static_cast<unsigned>(v.size() / 6);
        for (int k = 0; k < 4; ++k) {
            const float a = (k == 1 || k == 2) ? 0.5f : -0.5f, b = k >= 2 ? 0.5f : -0.5f;
            Push(v, n * 0.5f + u * a + w * b, n);
        }
        idx.insert(idx.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
}

// A sphere of diameter 1, or a capsule whose caps stay round once scaled to a box `ratio` times
// as tall as it is wide: the caps are squashed here by what the scale will stretch.
void RoundGeometry(std::vector<float>& v, std::vector<unsigned>& idx, float ratio) {
    constexpr int kRings = 16, kSegments = 24;
    const float capScale = 1.0f / std::max(ratio, 1.0f);  // cap height in y units per radius
    const float half = 0.5f - 0.5f * capScale;            // half the straight part
    for (int r = 0; r <= kRings + 1; ++r) {
        // Two rings at the equator when there is a straight part: the top cap, then the bottom.
        const int ring = r <= kRings / 2 ? r : r - 1;
        const float phi = engine::kPi * static_cast<float>(ring) / kRings;
        const float y = std::cos(phi), radius = std::sin(phi);
        const float offset = r <= kRings / 2 ? half : -half;
        for (int s = 0; s <= kSegments; ++s) {
            const float theta = 2 * engine::kPi * static_cast<float>(s) / kSegments;
            const engine::Vec3 n{radius * std::cos(theta), y, radius * std::sin(theta)};
            Push(v, {n.x * 0.5f, n.y * 0.5f * capScale + offset, n.z * 0.5f}, {n.x, n.y / capScale, n.z});
        }
    }
    for (int r = 0; r <= kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            const unsigned a = static_cast<unsigned>(r * (kSegments + 1) + s), b = a + kSegments + 1;
            idx.insert(idx.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
}

struct Plane {
    float a, b, c, d;
};

}  // namespace

WorldRenderer::~WorldRenderer() {
    box_.Release();
    sphere_.Release();
    for (auto& [k, m] : capsules_) m.Release();
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (surfaces_) glDeleteTextures(1, &surfaces_);
}

void WorldRenderer::BuildMesh(GlMesh& mesh, const std::vector<float>& vertices, const std::vector<unsigned>& indices) {
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glGenBuffers(1, &mesh.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)), indices.data(),
                 GL_STATIC_DRAW);
    mesh.indexCount = static_cast<GLsizei>(indices.size());
    // The per-instance attributes come from the shared instance buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (int i = 0; i < 7; ++i) {
        glEnableVertexAttribArray(static_cast<GLuint>(2 + i));
        glVertexAttribPointer(static_cast<GLuint>(2 + i), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(static_cast<std::size_t>(i) * 4 * sizeof(float)));
        glVertexAttribDivisor(static_cast<GLuint>(2 + i), 1);
    }
    glBindVertexArray(0);
}

bool WorldRenderer::Init(std::string& error) {
    for (int variant = 0; variant < kVariants; ++variant) {
        const std::string source = std::string("#version 330 core\n#define TEXTURED ") +
                                   ((variant & kTextured) ? "1" : "0") + "\n#define LIT " +
                                   ((variant & kLit) ? "1" : "0") + "\n#define RIM " + ((variant & kRim) ? "1" : "0") +
                                   "\n" + kFragment;
        if (!programs_[variant].Build(kVertex, source.c_str(), error)) return false;
    }
    glGenBuffers(1, &instanceBuffer_);
    std::vector<float> v;
    std::vector<unsigned> idx;
    BoxGeometry(v, idx);
    BuildMesh(box_, v, idx);
    v.clear();
    idx.clear();
    RoundGeometry(v, idx, 1);
    BuildMesh(sphere_, v, idx);

    const SurfaceTextures textures;
    glGenTextures(1, &surfaces_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, surfaces_);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, SurfaceTextures::kSize, SurfaceTextures::kSize,
                 SurfaceTextures::kKinds, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    for (int k = 0; k < SurfaceTextures::kKinds; ++k)
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, k, SurfaceTextures::kSize, SurfaceTextures::kSize, 1, GL_RGBA,
                        GL_UNSIGNED_BYTE, textures.Pixels(static_cast<engine::Renderer::Surface>(k)).data());
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);

    float tiles[9];
    for (int k = 0; k < 9; ++k) tiles[k] = 1 / SurfaceTextures::TileMetres(static_cast<engine::Renderer::Surface>(k));
    for (GlProgram& program : programs_) {
        glUseProgram(program.id());
        glUniform1i(program.Uniform("uSurfaces"), 0);
        glUniform1fv(program.Uniform("uInverseTile"), 9, tiles);
        glUniform1f(program.Uniform("uExposure"), kExposure);
    }
    return true;
}

GlMesh& WorldRenderer::MeshFor(const WorldItem& item) {
    switch (item.shape) {
        case engine::Renderer::Shape::Sphere: return sphere_;
        case engine::Renderer::Shape::Capsule: {
            const float width = std::max(1e-3f, std::max(item.size.x, item.size.z));
            const int key = std::clamp(static_cast<int>(std::lround(item.size.y / width * 20)), 20, 2000);
            auto [it, fresh] = capsules_.try_emplace(key);
            if (fresh) {
                std::vector<float> v;
                std::vector<unsigned> idx;
                RoundGeometry(v, idx, static_cast<float>(key) / 20);
                BuildMesh(it->second, v, idx);
            }
            return it->second;
        }
        default: return box_;
    }
}

int WorldRenderer::VariantOf(const Instance& in) {
    return (in.params[0] > 0.5f ? kTextured : 0) | (in.params[3] > 0.5f ? kLit : 0) | (in.params[2] > 0 ? kRim : 0);
}

void WorldRenderer::DrawBatch(GlMesh& mesh, int variant, const std::vector<Instance>& instances) {
    if (instances.empty()) return;
    glUseProgram(programs_[variant].id());
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(mesh.vao);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(instances.size()));
    ++drawCalls_;
}

void WorldRenderer::Draw(const SceneView& view, Viewport to) {
    drawCalls_ = itemsDrawn_ = itemsCulled_ = lightsKept_ = shapeLights_ = 0;
    glViewport(to.x, to.y, to.width, to.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(to.x, to.y, to.width, to.height);
    // The sky is the fog's colour as it is to look on screen.
    glClearColor(view.fogColor.r, view.fogColor.g, view.fogColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!view.hasCamera) return;

    const Mat4 viewProjection =
        Mat4::Perspective(view.fieldOfView, static_cast<float>(to.width) / static_cast<float>(std::max(1, to.height)),
                          view.nearPlane, view.farPlane) *
        Mat4::View(view.cameraPosition, view.cameraRotation);
    // The frustum's planes, from the rows of the projection, of unit normals.
    const float* m = viewProjection.m;
    auto row = [m](int r) { return std::array<float, 4>{m[r], m[4 + r], m[8 + r], m[12 + r]}; };
    Plane planes[6];
    for (int i = 0; i < 3; ++i) {
        const auto r3 = row(3), ri = row(i);
        planes[2 * i] = {r3[0] + ri[0], r3[1] + ri[1], r3[2] + ri[2], r3[3] + ri[3]};
        planes[2 * i + 1] = {r3[0] - ri[0], r3[1] - ri[1], r3[2] - ri[2], r3[3] - ri[3]};
    }
    for (Plane& p : planes) {
        const float len = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
        p = {p.a / len, p.b / len, p.c / len, p.d / len};
    }
    const float fogReach = view.fogDensity > 0 ? kFogCut / view.fogDensity : 1e30f;
    auto inFrustum = [&](engine::Vec3 c, float radius) {
        for (const Plane& p : planes)
            if (p.a * c.x + p.b * c.y + p.c * c.z + p.d < -radius) return false;
        return true;
    };
    auto centreOf = [](const WorldItem& item) {
        return engine::Vec3{item.model.m[12], item.model.m[13], item.model.m[14]};
    };
    auto visible = [&](const WorldItem& item) {
        const float radius = 0.5f * item.size.Length();
        return engine::Vec3::Distance(centreOf(item), view.cameraPosition) - radius <= fogReach &&
               inFrustum(centreOf(item), radius);
    };
    const FrameLights lights(view.lights, view.cameraPosition, fogReach, inFrustum);
    auto instance = [&](const WorldItem& item) {
        Instance in;
        std::copy(std::begin(item.model.m), std::end(item.model.m), in.model);
        const float color[4] = {Linear(item.color.r) * item.tint, Linear(item.color.g) * item.tint,
                                Linear(item.color.b) * item.tint, item.color.a};
        std::copy(std::begin(color), std::end(color), in.color);
        int picked[FrameLights::kMaxPerShape] = {};
        const int count = lights.ForShape(centreOf(item), 0.5f * item.size.Length(), picked);
        shapeLights_ += count;
        for (int i = 0; i < FrameLights::kMaxPerShape; ++i)
            in.lights[i] = static_cast<float>(i < count ? picked[i] : 0);
        const float params[4] = {static_cast<float>(item.surface), item.emission, item.rim, static_cast<float>(count)};
        std::copy(std::begin(params), std::end(params), in.params);
        return in;
    };
    // How near the camera a shape's box comes: 0 from inside, so the ground under the feet is
    // among the first drawn.
    auto nearness = [&](const WorldItem& item) {
        const engine::Vec3 c = centreOf(item), d = view.cameraPosition - c;
        engine::Vec3 closest = c;
        for (int axis = 0; axis < 3; ++axis) {
            const engine::Vec3 column{item.model.m[axis * 4], item.model.m[axis * 4 + 1], item.model.m[axis * 4 + 2]};
            const float length2 = engine::Vec3::Dot(column, column);
            if (length2 <= 0) continue;
            closest += column * std::clamp(engine::Vec3::Dot(d, column) / length2, -0.5f, 0.5f);
        }
        return engine::Vec3::Distance(closest, view.cameraPosition);
    };

    float toward[FrameLights::kMaxDirectional * 3] = {}, tint[FrameLights::kMaxDirectional * 3] = {};
    const int directional = static_cast<int>(lights.directional().size());
    for (int i = 0; i < directional; ++i) {
        const LightItem& l = lights.directional()[static_cast<std::size_t>(i)];
        const engine::Vec3 t = (-l.direction).Normalized();
        const float v[3] = {t.x, t.y, t.z},
                    c[3] = {l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity};
        std::copy(v, v + 3, toward + i * 3);
        std::copy(c, c + 3, tint + i * 3);
    }

    constexpr int kMax = FrameLights::kMaxLocal;
    float position[kMax * 4] = {}, direction[kMax * 4] = {}, color[kMax * 4] = {};
    lightsKept_ = static_cast<int>(lights.local().size());
    for (int i = 0; i < lightsKept_; ++i) {
        const LightItem& l = lights.local()[static_cast<std::size_t>(i)];
        const bool spot = l.kind == engine::Light::Kind::Spot;
        const float outer = spot ? std::min(l.outerCos, l.innerCos - 1e-4f) : -2.0f;
        const float p[4] = {l.position.x, l.position.y, l.position.z, 1 / (l.range * l.range)};
        const float d[4] = {l.direction.x, l.direction.y, l.direction.z, outer};
        const float c[4] = {l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity,
                            spot ? 1 / (l.innerCos - outer) : 1.0f};
        std::copy(p, p + 4, position + i * 4);
        std::copy(d, d + 4, direction + i * 4);
        std::copy(c, c + 4, color + i * 4);
    }
    for (GlProgram& program : programs_) {
        glUseProgram(program.id());
        glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m);
        glUniform3f(program.Uniform("uCamera"), view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
        glUniform3f(program.Uniform("uAmbient"), view.ambient.r, view.ambient.g, view.ambient.b);
        glUniform3f(program.Uniform("uFogColor"), Linear(view.fogColor.r), Linear(view.fogColor.g),
                    Linear(view.fogColor.b));
        glUniform1f(program.Uniform("uFogDensity2"), view.fogDensity * view.fogDensity);
        glUniform1i(program.Uniform("uDirectionalCount"), directional);
        glUniform3fv(program.Uniform("uDirectionalToward"), FrameLights::kMaxDirectional, toward);
        glUniform3fv(program.Uniform("uDirectionalColor"), FrameLights::kMaxDirectional, tint);
        glUniform4fv(program.Uniform("uLightPosition"), kMax, position);
        glUniform4fv(program.Uniform("uLightDirection"), kMax, direction);
        glUniform4fv(program.Uniform("uLightColor"), kMax, color);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, surfaces_);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Every mesh winds its outside counter-clockwise in the engine's left-handed world, which the
    // projection mirrors: on screen the outside turns clockwise. The back of a closed shape is
    // never seen, so it is not drawn.
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Opaque shapes, one instanced draw per mesh, boxes (the walls and the ground, which hide the
    // most) first, each batch nearest first: a pixel behind what is drawn is never shaded.
    std::vector<std::pair<float, const WorldItem*>> opaque;
    for (const WorldItem& item : view.opaque) {
        if (visible(item))
            opaque.push_back({nearness(item), &item});
        else
            ++itemsCulled_;
    }
    std::stable_sort(opaque.begin(), opaque.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    struct Batch {
        GlMesh* mesh;
        int variant;
        std::vector<Instance> instances;
    };
    std::vector<Batch> batches;
    for (const auto& [near, item] : opaque) {
        GlMesh* mesh = &MeshFor(*item);
        const Instance in = instance(*item);
        const int variant = VariantOf(in);
        auto it = std::find_if(batches.begin(), batches.end(),
                               [&](const Batch& b) { return b.mesh == mesh && b.variant == variant; });
        if (it == batches.end()) it = batches.insert(batches.end(), {mesh, variant, {}});
        it->instances.push_back(in);
        ++itemsDrawn_;
    }
    std::stable_partition(batches.begin(), batches.end(), [&](const Batch& b) { return b.mesh == &box_; });
    for (Batch& b : batches) DrawBatch(*b.mesh, b.variant, b.instances);

    // See-through shapes (ghosts, puffs, the flash), far to near, over the opaque ones.
    std::vector<const WorldItem*> sorted;
    for (const WorldItem& item : view.transparent) {
        if (visible(item))
            sorted.push_back(&item);
        else
            ++itemsCulled_;
    }
    auto depth = [&](const WorldItem* item) { return engine::Vec3::Distance(centreOf(*item), view.cameraPosition); };
    std::sort(sorted.begin(), sorted.end(),
              [&](const WorldItem* a, const WorldItem* b) { return depth(a) > depth(b); });
    // A see-through shape shows its far side through its near one, and its inside to a camera
    // standing in it (a checkpoint's column).
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (std::size_t i = 0; i < sorted.size();) {
        GlMesh* mesh = &MeshFor(*sorted[i]);
        std::vector<Instance> run{instance(*sorted[i])};
        const int variant = VariantOf(run.front());
        for (++i; i < sorted.size() && &MeshFor(*sorted[i]) == mesh; ++i) {
            Instance in = instance(*sorted[i]);
            if (VariantOf(in) != variant) break;
            run.push_back(in);
        }
        itemsDrawn_ += static_cast<int>(run.size());
        DrawBatch(*mesh, variant, run);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

}  // namespace frontend
