#include "frontend/WorldRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "frontend/FrameLights.h"
#include "frontend/Meshes.h"
#include "frontend/SurfaceTextures.h"

namespace frontend {

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aParams;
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
    gl_Position = uViewProjection * world;
}
)";

// The software renderer works out both sides of every branch at every pixel and reads a
// uniform indexed by a per-pixel value lane by lane, so what only some shapes need is compiled in
// or out: a surface texture (TEXTURED), a monster's rim (RIM) and the point and spot lights that
// reach the shape (LIGHTS of them, 0 to 4, given to each draw as uniforms). Each mix is its own
// program, made from this source.
const char* kFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vAir;
flat in vec4 vColor;
flat in vec4 vParams;  // surface kind, emission, rim, 1 / the surface's tile size
uniform sampler2DArray uSurfaces;
uniform vec3 uCamera;
uniform vec3 uFogColor;
uniform float uFogDensity2;
uniform float uExposure;
#if LIGHTS > 0
uniform vec4 uLightPosition[LIGHTS];   // xyz, 1 / range^2
uniform vec4 uLightDirection[LIGHTS];  // xyz, cosine of the outer cone (-2 for a point light)
uniform vec4 uLightColor[LIGHTS];      // rgb x intensity, 1 / (inner cosine - outer cosine)
#endif
out vec4 fragColor;

// Film's response: straight in the darks, where a night scene lives, rolling off into the lights.
vec3 Film(vec3 x) { return 1.0 - exp(-x); }
// Linear light to sRGB; above the straight start a fit of square roots, within 0.4 of a step of
// 255 of the exact curve and far cheaper than its power.
vec3 Encode(vec3 c) {
    vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);
    return mix(c * 12.92, 0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * s3, step(vec3(0.0031308), c));
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 base = vColor.rgb;
#if TEXTURED
    // Mapped by world position along the face's main axis, so big boxes keep the grain's size.
    vec3 a = abs(n);
    vec2 uv = a.x > a.y && a.x > a.z ? vWorld.zy : (a.y > a.z ? vWorld.xz : vWorld.xy);
    base *= texture(uSurfaces, vec3(uv * vParams.w, vParams.x)).rgb * 2.0;
#endif
    vec3 toCamera = uCamera - vWorld;
    float cameraDistance2 = dot(toCamera, toCamera);
    vec3 light = vAir;
#if LIGHTS > 0
    vec3 v = toCamera * inversesqrt(max(cameraDistance2, 1e-8));
    for (int i = 0; i < LIGHTS; ++i) {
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
    vec3 toEye = toCamera * inversesqrt(max(cameraDistance2, 1e-8));
    c += vec3(0.55, 0.12, 0.1) * pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * vParams.z * 0.12;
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
    for (auto& [k, m] : meshes_) m.Release();
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (surfaces_) glDeleteTextures(1, &surfaces_);
}

void WorldRenderer::BuildMesh(GlMesh& mesh, const std::vector<float>& vertices,
                              const std::vector<unsigned>& indices) const {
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
    for (int i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(static_cast<GLuint>(2 + i));
        glVertexAttribPointer(static_cast<GLuint>(2 + i), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(static_cast<std::size_t>(i) * 4 * sizeof(float)));
        glVertexAttribDivisor(static_cast<GLuint>(2 + i), 1);
    }
    glBindVertexArray(0);
}

bool WorldRenderer::Init(std::string& error) {
    for (int variant = 0; variant < kVariants; ++variant) {
        const std::string source = "#version 330 core\n#define TEXTURED " + std::to_string(variant & kTextured) +
                                   "\n#define RIM " + std::to_string((variant & kRim) ? 1 : 0) + "\n#define LIGHTS " +
                                   std::to_string(variant / kPerLight) + "\n" + kFragment;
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

    for (GlProgram& program : programs_) {
        glUseProgram(program.id());
        glUniform1i(program.Uniform("uSurfaces"), 0);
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
        case engine::Renderer::Shape::Mesh: {
            if (auto it = meshes_.find(item.mesh); it != meshes_.end()) return it->second;
            const MeshData* data = MeshLibrary::Shared().Find(item.mesh);
            if (data == nullptr || data->indices.empty()) return box_;
            GlMesh& mesh = meshes_[item.mesh];
            BuildMesh(mesh, data->vertices, data->indices);
            return mesh;
        }
        default: return box_;
    }
}

void WorldRenderer::DrawBatch(const Batch& batch) {
    if (batch.instances.empty()) return;
    const int variant = (batch.textured ? kTextured : 0) | (batch.rim ? kRim : 0) | batch.lights.count * kPerLight;
    GlProgram& program = programs_[variant];
    glUseProgram(program.id());
    glFrontFace(batch.mirrored ? GL_CCW : GL_CW);
    if (programFrame_[variant] != frame_) {
        programFrame_[variant] = frame_;
        glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, frameUniforms_.viewProjection);
        glUniform3fv(program.Uniform("uCamera"), 1, frameUniforms_.camera);
        glUniform3fv(program.Uniform("uAmbient"), 1, frameUniforms_.ambient);
        glUniform3fv(program.Uniform("uFogColor"), 1, frameUniforms_.fogColor);
        glUniform1f(program.Uniform("uFogDensity2"), frameUniforms_.fogDensity2);
        glUniform1i(program.Uniform("uDirectionalCount"), frameUniforms_.directionalCount);
        glUniform3fv(program.Uniform("uDirectionalToward"), FrameLights::kMaxDirectional, frameUniforms_.toward);
        glUniform3fv(program.Uniform("uDirectionalColor"), FrameLights::kMaxDirectional, frameUniforms_.tint);
    }
    if (batch.lights.count > 0) {
        float position[FrameLights::kMaxPerShape * 4], direction[FrameLights::kMaxPerShape * 4],
            color[FrameLights::kMaxPerShape * 4];
        for (int k = 0; k < batch.lights.count; ++k) {
            const int i = batch.lights.index[k];
            std::copy(frameUniforms_.lightPosition + i * 4, frameUniforms_.lightPosition + i * 4 + 4, position + k * 4);
            std::copy(frameUniforms_.lightDirection + i * 4, frameUniforms_.lightDirection + i * 4 + 4,
                      direction + k * 4);
            std::copy(frameUniforms_.lightColor + i * 4, frameUniforms_.lightColor + i * 4 + 4, color + k * 4);
        }
        glUniform4fv(program.Uniform("uLightPosition"), batch.lights.count, position);
        glUniform4fv(program.Uniform("uLightDirection"), batch.lights.count, direction);
        glUniform4fv(program.Uniform("uLightColor"), batch.lights.count, color);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.instances.size() * sizeof(Instance)),
                 batch.instances.data(), GL_STREAM_DRAW);
    glBindVertexArray(batch.mesh->vao);
    glDrawElementsInstanced(GL_TRIANGLES, batch.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.instances.size()));
    ++drawCalls_;
}

void WorldRenderer::Draw(const SceneView& view, Viewport to) {
    drawCalls_ = itemsDrawn_ = itemsCulled_ = lightsKept_ = shapeLights_ = 0;
    ++frame_;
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
    SetFrameUniforms(view, viewProjection, lights);

    // One batch per mesh, program and set of lights; each shape joins the batch of its kind.
    std::vector<Batch> batches;
    auto add = [&](const WorldItem& item, bool keepOrder) {
        Batch key;
        key.mesh = &MeshFor(item);
        key.textured = item.surface != engine::Renderer::Surface::Plain;
        key.rim = item.rim > 0;
        const float* a = item.model.m;
        key.mirrored = a[0] * (a[5] * a[10] - a[6] * a[9]) - a[4] * (a[1] * a[10] - a[2] * a[9]) +
                           a[8] * (a[1] * a[6] - a[2] * a[5]) <
                       0;
        key.lights.count = lights.ForShape(centreOf(item), 0.5f * item.size.Length(), key.lights.index);
        // The same set in the same order, whatever order the strengths gave.
        std::sort(key.lights.index, key.lights.index + key.lights.count);
        shapeLights_ += key.lights.count;
        Instance in;
        std::copy(std::begin(item.model.m), std::end(item.model.m), in.model);
        const float color[4] = {Linear(item.color.r) * item.tint, Linear(item.color.g) * item.tint,
                                Linear(item.color.b) * item.tint, item.color.a};
        std::copy(std::begin(color), std::end(color), in.color);
        const float params[4] = {static_cast<float>(item.surface), item.emission, item.rim,
                                 1 / SurfaceTextures::TileMetres(item.surface)};
        std::copy(std::begin(params), std::end(params), in.params);
        // See-through shapes keep their far-to-near order: only a run of the same kind is one draw.
        auto it = keepOrder
                      ? (batches.empty() || !batches.back().SameKind(key) ? batches.end() : batches.end() - 1)
                      : std::find_if(batches.begin(), batches.end(), [&](const Batch& b) { return b.SameKind(key); });
        if (it == batches.end()) it = batches.insert(batches.end(), key);
        it->instances.push_back(in);
        ++itemsDrawn_;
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
    // Opaque shapes nearest first, so a pixel behind what is drawn is never shaded; boxes (the
    // walls and the ground, which hide the most) before the round shapes.
    std::vector<std::pair<float, const WorldItem*>> opaque;
    for (const WorldItem& item : view.opaque) {
        if (visible(item))
            opaque.push_back({nearness(item), &item});
        else
            ++itemsCulled_;
    }
    std::stable_sort(opaque.begin(), opaque.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [near, item] : opaque) add(*item, false);
    std::stable_partition(batches.begin(), batches.end(), [&](const Batch& b) { return b.mesh == &box_; });
    for (const Batch& b : batches) DrawBatch(b);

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
    batches.clear();
    for (const WorldItem* item : sorted) add(*item, true);
    // A see-through shape shows its far side through its near one, and its inside to a camera
    // standing in it (a checkpoint's column).
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Batch& b : batches) DrawBatch(b);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

void WorldRenderer::SetFrameUniforms(const SceneView& view, const Mat4& viewProjection, const FrameLights& lights) {
    FrameUniforms& u = frameUniforms_;
    u = {};
    std::copy(std::begin(viewProjection.m), std::end(viewProjection.m), u.viewProjection);
    const float camera[3] = {view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z};
    const float ambient[3] = {view.ambient.r, view.ambient.g, view.ambient.b};
    const float fog[3] = {Linear(view.fogColor.r), Linear(view.fogColor.g), Linear(view.fogColor.b)};
    std::copy(camera, camera + 3, u.camera);
    std::copy(ambient, ambient + 3, u.ambient);
    std::copy(fog, fog + 3, u.fogColor);
    u.fogDensity2 = view.fogDensity * view.fogDensity;
    u.directionalCount = static_cast<int>(lights.directional().size());
    for (int i = 0; i < u.directionalCount; ++i) {
        const LightItem& l = lights.directional()[static_cast<std::size_t>(i)];
        const engine::Vec3 t = (-l.direction).Normalized();
        const float toward[3] = {t.x, t.y, t.z},
                    tint[3] = {l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity};
        std::copy(toward, toward + 3, u.toward + i * 3);
        std::copy(tint, tint + 3, u.tint + i * 3);
    }
    lightsKept_ = static_cast<int>(lights.local().size());
    for (int i = 0; i < lightsKept_; ++i) {
        const LightItem& l = lights.local()[static_cast<std::size_t>(i)];
        const bool spot = l.kind == engine::Light::Kind::Spot;
        const float outer = spot ? std::min(l.outerCos, l.innerCos - 1e-4f) : -2.0f;
        const float p[4] = {l.position.x, l.position.y, l.position.z, 1 / (l.range * l.range)};
        const float d[4] = {l.direction.x, l.direction.y, l.direction.z, outer};
        const float c[4] = {l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity,
                            spot ? 1 / (l.innerCos - outer) : 1.0f};
        std::copy(p, p + 4, u.lightPosition + i * 4);
        std::copy(d, d + 4, u.lightDirection + i * 4);
        std::copy(c, c + 4, u.lightColor + i * 4);
    }
}

}  // namespace frontend
