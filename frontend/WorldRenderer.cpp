#include "frontend/WorldRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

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
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
flat out vec4 vParams;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    // Normals through the inverse transpose of rotation x scale: the rotation of n / scale.
    vec3 s2 = vec3(dot(aModel[0].xyz, aModel[0].xyz), dot(aModel[1].xyz, aModel[1].xyz),
                   dot(aModel[2].xyz, aModel[2].xyz));
    vNormal = mat3(aModel) * (aNormal / max(s2, vec3(1e-8)));
    vWorld = world.xyz;
    vColor = aColor;
    vParams = aParams;
    gl_Position = uViewProjection * world;
}
)";

const char* kFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
flat in vec4 vParams;
uniform sampler2DArray uSurfaces;
uniform float uTile[9];
uniform vec3 uCamera;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uExposure;
uniform int uLightCount;
uniform vec4 uLightPosition[16];  // xyz, kind (0 point, 1 spot, 2 directional)
uniform vec4 uLightDirection[16]; // xyz, range
uniform vec4 uLightColor[16];     // rgb x intensity, cosine of the inner cone
uniform float uLightOuter[16];    // cosine of the outer cone
out vec4 fragColor;

// Film's response: straight in the darks, where a night scene lives, rolling off into the lights.
vec3 Film(vec3 x) { return 1.0 - exp(-x); }

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 base = pow(vColor.rgb, vec3(2.2)) * vParams.w;
    int kind = int(vParams.x + 0.5);
    if (kind > 0) {
        // Mapped by world position from the three axes, so big boxes keep the grain's size.
        vec3 w = pow(abs(n), vec3(4.0));
        w /= (w.x + w.y + w.z);
        float tile = uTile[kind];
        vec3 t = texture(uSurfaces, vec3(vWorld.zy / tile, kind)).rgb * w.x +
                 texture(uSurfaces, vec3(vWorld.xz / tile, kind)).rgb * w.y +
                 texture(uSurfaces, vec3(vWorld.xy / tile, kind)).rgb * w.z;
        base *= t * 2.0;
    }
    vec3 v = normalize(uCamera - vWorld);
    vec3 light = uAmbient;
    for (int i = 0; i < uLightCount; ++i) {
        int lk = int(uLightPosition[i].w + 0.5);
        vec3 l;
        float att = 1.0;
        if (lk == 2) {
            l = -normalize(uLightDirection[i].xyz);
        } else {
            vec3 toLight = uLightPosition[i].xyz - vWorld;
            float d = length(toLight);
            l = toLight / max(d, 1e-4);
            float r = d / uLightDirection[i].w;
            float window = clamp(1.0 - r * r * r * r, 0.0, 1.0);
            att = window * window / (1.0 + 0.02 * d * d);
            if (lk == 1) att *= smoothstep(uLightOuter[i], uLightColor[i].w, dot(-l, normalize(uLightDirection[i].xyz)));
        }
        float diffuse = max(dot(n, l), 0.0);
        float specular = pow(max(dot(n, normalize(l + v)), 0.0), 24.0) * 0.2;
        light += uLightColor[i].rgb * (diffuse + specular * diffuse) * att;
    }
    vec3 c = base * light + base * vParams.y;
    c += vec3(0.55, 0.12, 0.1) * pow(1.0 - max(dot(n, v), 0.0), 3.0) * vParams.z * 0.12;
    // The fog is the night sky's colour as it is seen, so it goes on after the exposure.
    float d = length(uCamera - vWorld) * uFogDensity;
    fragColor = vec4(mix(uFogColor, Film(c * uExposure), exp(-d * d)), vColor.a);
}
)";

// How bright the night is drawn before the tone curve.
constexpr float kExposure = 3.0f;
// Where fog leaves less than a fifth of a percent of an object: no need to draw it.
constexpr float kFogCut = 2.5f;

// The scene's colours (its sky and fog) are given as they are to look on screen; the picture is
// stored in linear light.
float Linear(float srgb) { return std::pow(std::clamp(srgb, 0.0f, 1.0f), 2.2f); }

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
            idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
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
    for (int i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(static_cast<GLuint>(2 + i));
        glVertexAttribPointer(static_cast<GLuint>(2 + i), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(static_cast<std::size_t>(i) * 4 * sizeof(float)));
        glVertexAttribDivisor(static_cast<GLuint>(2 + i), 1);
    }
    glBindVertexArray(0);
}

bool WorldRenderer::Init(std::string& error) {
    if (!program_.Build(kVertex, kFragment, error)) return false;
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

    glUseProgram(program_.id());
    glUniform1i(program_.Uniform("uSurfaces"), 0);
    float tiles[9];
    for (int k = 0; k < 9; ++k) tiles[k] = SurfaceTextures::TileMetres(static_cast<engine::Renderer::Surface>(k));
    glUniform1fv(program_.Uniform("uTile"), 9, tiles);
    glUniform1f(program_.Uniform("uExposure"), kExposure);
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

void WorldRenderer::DrawBatch(GlMesh& mesh, const std::vector<Instance>& instances) {
    if (instances.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(mesh.vao);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(instances.size()));
    ++drawCalls_;
}

void WorldRenderer::Draw(const SceneView& view, int width, int height) {
    drawCalls_ = itemsDrawn_ = itemsCulled_ = 0;
    glViewport(0, 0, width, height);
    glEnable(GL_FRAMEBUFFER_SRGB);
    const engine::Color& fog = view.fogColor;
    const engine::Color fogLinear{Linear(fog.r), Linear(fog.g), Linear(fog.b), 1};
    glClearColor(fogLinear.r, fogLinear.g, fogLinear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!view.hasCamera) {
        glDisable(GL_FRAMEBUFFER_SRGB);
        return;
    }

    const Mat4 viewProjection =
        Mat4::Perspective(view.fieldOfView, static_cast<float>(width) / static_cast<float>(std::max(1, height)),
                          view.nearPlane, view.farPlane) *
        Mat4::View(view.cameraPosition, view.cameraRotation);
    // The frustum's planes, from the rows of the projection.
    const float* m = viewProjection.m;
    auto row = [m](int r) { return std::array<float, 4>{m[r], m[4 + r], m[8 + r], m[12 + r]}; };
    Plane planes[6];
    for (int i = 0; i < 3; ++i) {
        const auto r3 = row(3), ri = row(i);
        planes[2 * i] = {r3[0] + ri[0], r3[1] + ri[1], r3[2] + ri[2], r3[3] + ri[3]};
        planes[2 * i + 1] = {r3[0] - ri[0], r3[1] - ri[1], r3[2] - ri[2], r3[3] - ri[3]};
    }
    const float fogReach = view.fogDensity > 0 ? kFogCut / view.fogDensity : 1e30f;
    auto visible = [&](const WorldItem& item) {
        const engine::Vec3 c{item.model.m[12], item.model.m[13], item.model.m[14]};
        const float radius = 0.5f * item.size.Length();
        if (engine::Vec3::Distance(c, view.cameraPosition) - radius > fogReach) return false;
        for (const Plane& p : planes) {
            const float len = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
            if ((p.a * c.x + p.b * c.y + p.c * c.z + p.d) / len < -radius) return false;
        }
        return true;
    };
    auto instance = [](const WorldItem& item) {
        Instance in;
        std::copy(std::begin(item.model.m), std::end(item.model.m), in.model);
        const float color[4] = {item.color.r, item.color.g, item.color.b, item.color.a};
        std::copy(std::begin(color), std::end(color), in.color);
        const float params[4] = {static_cast<float>(item.surface), item.emission, item.rim, item.tint};
        std::copy(std::begin(params), std::end(params), in.params);
        return in;
    };

    glUseProgram(program_.id());
    glUniformMatrix4fv(program_.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m);
    glUniform3f(program_.Uniform("uCamera"), view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
    glUniform3f(program_.Uniform("uAmbient"), view.ambient.r, view.ambient.g, view.ambient.b);
    glUniform3f(program_.Uniform("uFogColor"), fogLinear.r, fogLinear.g, fogLinear.b);
    glUniform1f(program_.Uniform("uFogDensity"), view.fogDensity);

    // The lights that reach the camera's surroundings, nearest first; a dim cold moon when the
    // scene has none of its own.
    std::vector<LightItem> lights = view.lights;
    if (std::none_of(lights.begin(), lights.end(),
                     [](const LightItem& l) { return l.kind == engine::Light::Kind::Directional; }))
        lights.push_back({engine::Light::Kind::Directional,
                          {},
                          engine::Vec3{0.35f, -0.8f, 0.5f}.Normalized(),
                          {0.06f, 0.08f, 0.12f, 1},
                          1,
                          1,
                          1,
                          1});
    auto distance = [&](const LightItem& l) {
        return l.kind == engine::Light::Kind::Directional
                   ? -1.0f
                   : engine::Vec3::Distance(l.position, view.cameraPosition) - l.range;
    };
    std::stable_sort(lights.begin(), lights.end(),
                     [&](const LightItem& a, const LightItem& b) { return distance(a) < distance(b); });
    const int count = std::min<int>(kMaxLights, static_cast<int>(lights.size()));
    float position[kMaxLights * 4] = {}, direction[kMaxLights * 4] = {}, color[kMaxLights * 4] = {},
                                outer[kMaxLights] = {};
    for (int i = 0; i < count; ++i) {
        const LightItem& l = lights[static_cast<std::size_t>(i)];
        const float kind = l.kind == engine::Light::Kind::Point  ? 0.0f
                           : l.kind == engine::Light::Kind::Spot ? 1.0f
                                                                 : 2.0f;
        const float p[4] = {l.position.x, l.position.y, l.position.z, kind};
        const float d[4] = {l.direction.x, l.direction.y, l.direction.z, l.range};
        const float c[4] = {l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity, l.innerCos};
        std::copy(p, p + 4, position + i * 4);
        std::copy(d, d + 4, direction + i * 4);
        std::copy(c, c + 4, color + i * 4);
        outer[i] = std::min(l.outerCos, l.innerCos - 1e-4f);
    }
    glUniform1i(program_.Uniform("uLightCount"), count);
    glUniform4fv(program_.Uniform("uLightPosition"), kMaxLights, position);
    glUniform4fv(program_.Uniform("uLightDirection"), kMaxLights, direction);
    glUniform4fv(program_.Uniform("uLightColor"), kMaxLights, color);
    glUniform1fv(program_.Uniform("uLightOuter"), kMaxLights, outer);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, surfaces_);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Opaque shapes, one instanced draw per mesh.
    std::map<GlMesh*, std::vector<Instance>> batches;
    for (const WorldItem& item : view.opaque) {
        if (!visible(item)) {
            ++itemsCulled_;
            continue;
        }
        batches[&MeshFor(item)].push_back(instance(item));
        ++itemsDrawn_;
    }
    for (auto& [mesh, instances] : batches) DrawBatch(*mesh, instances);

    // See-through shapes (ghosts, puffs, the flash), far to near, over the opaque ones.
    std::vector<const WorldItem*> sorted;
    for (const WorldItem& item : view.transparent) {
        if (visible(item))
            sorted.push_back(&item);
        else
            ++itemsCulled_;
    }
    auto depth = [&](const WorldItem* item) {
        return engine::Vec3::Distance({item->model.m[12], item->model.m[13], item->model.m[14]}, view.cameraPosition);
    };
    std::sort(sorted.begin(), sorted.end(),
              [&](const WorldItem* a, const WorldItem* b) { return depth(a) > depth(b); });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (std::size_t i = 0; i < sorted.size();) {
        GlMesh* mesh = &MeshFor(*sorted[i]);
        std::vector<Instance> run;
        for (; i < sorted.size() && &MeshFor(*sorted[i]) == mesh; ++i) run.push_back(instance(*sorted[i]));
        itemsDrawn_ += static_cast<int>(run.size());
        DrawBatch(*mesh, run);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glBindVertexArray(0);
}

}  // namespace frontend
