#include "frontend/WorldRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "frontend/FrameLights.h"
#include "frontend/Meshes.h"
#include "frontend/SurfaceTextures.h"

namespace frontend {

namespace {

// The software renderer works out both sides of every branch at every pixel and reads a
// uniform indexed by a per-pixel value lane by lane, so what only some shapes need is compiled in
// or out: a surface texture (TEXTURED), a monster's rim (RIM), the point and spot lights that
// reach the shape (LIGHTS of them, 0 to 4, given to each draw as uniforms) and what the first of
// them is (FIRST: 0 a lamp like the others, 1 a spot, 2 the torch, a spot with its shadow map).
// Each mix is its own program, made from these sources the first time a shape needs it.
const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aParams;
uniform mat4 uViewProjection;
uniform vec3 uCamera;
uniform vec3 uAmbient;
uniform vec4 uFog;  // density squared, the ground's mist a metre, 1 / its height, its share at the eye
uniform int uDirectionalCount;
uniform vec3 uDirectionalToward[2];
uniform vec3 uDirectionalColor[2];
out vec3 vWorld;
out vec3 vNormal;
out vec3 vAir;
// How much of the shape the fog leaves, worked out at its corners: the boxes are drawn in parts a
// few metres across, over which it changes too little for the difference to show.
out float vClear;
flat out vec4 vColor;
flat out vec4 vParams;
#if FIRST == 2
uniform mat4 uShadowLookup;
// Where the point falls in the torch's map: linear in the world position, so worked out per vertex
// and carried across the triangle exactly.
out vec4 vShadow;
#endif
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
    // Fog thickens with distance, and near the ground with the mist lying there: its density
    // along the sight line taken as the mean of the eye's and the point's.
    vec3 toCamera = uCamera - world.xyz;
    float d2 = dot(toCamera, toCamera);
    float mist = uFog.w + clamp(1.0 - world.y * uFog.z, 0.0, 1.0);
    vClear = exp(-(d2 * uFog.x + sqrt(d2) * uFog.y * 0.5 * mist));
    vNormal = n;
    vWorld = world.xyz;
    vColor = aColor;
    vParams = aParams;
#if FIRST == 2
    vShadow = uShadowLookup * world;
#endif
    gl_Position = uViewProjection * world;
}
)";

const char* kFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vAir;
in float vClear;
flat in vec4 vColor;
flat in vec4 vParams;  // surface kind, emission, rim, 1 / the surface's tile size
uniform sampler2DArray uSurfaces;
uniform vec3 uCamera;
uniform vec3 uFogColor;
uniform float uExposure;
#if LIGHTS > 0
uniform vec4 uLightPosition[LIGHTS];   // xyz, 1 / range^2
uniform vec4 uLightDirection[LIGHTS];  // xyz, cosine of the outer cone (-2 for a point light)
uniform vec4 uLightColor[LIGHTS];      // rgb x intensity, 1 / (inner cosine - outer cosine)
#endif
#if FIRST == 2
in vec4 vShadow;
uniform sampler2DShadow uShadow;
#endif
out vec4 fragColor;

// Film's response: straight in the darks, where a night scene lives, rolling off into the lights.
// A rational fit of 1 - exp(-x), within a step of 255 of it once encoded, without the exponentials.
vec3 Film(vec3 x) { return x * (1.0 + 0.37 * x) / (1.0 + x * (0.79 + 0.37 * x)); }
// Linear light to sRGB; above the straight start a cubic in the square root, within half a step
// of 255 of the exact curve and far cheaper than its power.
vec3 Encode(vec3 c) {
    vec3 s = sqrt(c);
    vec3 curve = s * (1.35723116 + s * (-0.540106582 + s * 0.216691646)) - 0.0319288467;
    return mix(c * 12.92, curve, step(vec3(0.0031308), c));
}

void main() {
    vec3 n = normalize(vNormal);
#if TWO_SIDED
    if (!gl_FrontFacing) n = -n;
#endif
    vec3 base = vColor.rgb;
#if TEXTURED
    // Mapped by world position along the face's main axis, so big boxes keep the grain's size.
    vec3 a = abs(n);
    vec2 uv = a.x > a.y && a.x > a.z ? vWorld.zy : (a.y > a.z ? vWorld.xz : vWorld.xy);
    base *= texture(uSurfaces, vec3(uv * vParams.w, vParams.x)).rgb * 2.0;
#endif
    vec3 light = vAir;
#if LIGHTS > 0
    for (int i = 0; i < LIGHTS; ++i) {
        vec3 toLight = uLightPosition[i].xyz - vWorld;
        float d2 = max(dot(toLight, toLight), 1e-8);
        vec3 l = toLight * inversesqrt(d2);
        float r2 = d2 * uLightPosition[i].w;
        float reach;
        if (i == 0 && FIRST > 0) {
            // The spot: a smooth window to its range over a soft inverse square, inside its cone.
            float window = clamp(1.0 - r2 * r2, 0.0, 1.0);
            float cone = clamp((dot(-l, uLightDirection[0].xyz) - uLightDirection[0].w) * uLightColor[0].w, 0.0, 1.0);
            reach = window * window / (1.0 + 0.02 * d2) * cone * cone * (3.0 - 2.0 * cone);
#if FIRST == 2
            // The torch's shadow map: four taps, compared and blended by the sampler.
            reach *= textureProj(uShadow, vShadow);
#endif
        } else {
            // A lamp: the same fall to its range, in two products and no division.
            reach = max(1.0 - r2, 0.0) * (1.0 - r2 * r2);
        }
        light += uLightColor[i].rgb * (reach * max(dot(n, l), 0.0));
    }
#endif
    vec3 c = base * (light + vParams.y);
#if RIM
    vec3 toEye = normalize(uCamera - vWorld);
    c += vec3(0.55, 0.12, 0.1) * pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * vParams.z * 0.12;
#endif
    // The fog is the night sky's colour as it is seen, so it goes on after the exposure.
    fragColor = vec4(Encode(mix(uFogColor, Film(c * uExposure), vClear)), vColor.a);
}
)";

// A glow: light in the air, added over what is drawn (the green column of a checkpoint). Its mesh
// fills the unit box; it fades up the column from the ground, where the cap under it is a ring,
// softens toward the column's edges as seen, and goes from around an eye that stands in it. Its
// fog is thinner than a surface's, so the marker is seen from farther than what stands beside it.
const char* kGlowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aParams;
uniform mat4 uViewProjection;
out vec3 vLocal;
out vec3 vWorld;
out vec3 vNormal;
flat out vec4 vColor;
flat out vec4 vParams;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vLocal = aPosition;
    vWorld = world.xyz;
    vNormal = mat3(aModel) * aNormal;
    vColor = aColor;
    vParams = aParams;
    gl_Position = uViewProjection * world;
}
)";

const char* kGlowFragment = R"(
in vec3 vLocal;
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;
flat in vec4 vParams;  // -, strength, -, -
uniform vec3 uCamera;
uniform vec4 uFog;
out vec4 fragColor;
void main() {
    vec3 toCamera = uCamera - vWorld;
    float d2 = dot(toCamera, toCamera);
    float h = clamp(vLocal.y + 0.5, 0.0, 1.0);
    float r = min(length(vLocal.xz) * 2.0, 1.0);
    float facing = abs(dot(normalize(vNormal), toCamera * inversesqrt(max(d2, 1e-8))));
    float fall = 1.0 - h;
    float column = fall * fall * fall * facing * facing * 0.5;
    float ring = smoothstep(0.6, 0.92, r) * (1.0 - smoothstep(0.92, 1.0, r)) + 0.15 * (1.0 - r);
    float shape = vLocal.y < -0.499 ? ring : column;
    float near = clamp((sqrt(d2) - 2.0) * 0.25, 0.0, 1.0);
    near *= near;
    float fog = exp(-d2 * uFog.x * 0.2);
    fragColor = vec4(vColor.rgb * (vParams.y * shape * near * fog), 1.0);
}
)";

// The torch's depth map: depth only.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0)); }
)";
const char* kDepthFragment = R"(
void main() {}
)";

// A scaled frame's picture stretched over the window by one triangle over the whole viewport. (The
// driver's own blit costs the software renderer as much or more.)
const char* kStretchFragment = R"(
in vec2 vUv;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() { fragColor = texture(uPicture, vUv); }
)";

// How bright the night is drawn before the tone curve.
constexpr float kExposure = 3.0f;
// Where fog leaves less than a fifth of a percent of an object: no need to draw it.
constexpr float kFogCut = 2.5f;
// Glows are seen through fog this much thinner (the shader's factor on the squared density).
constexpr float kGlowFogShare = 0.2f;
// What lies this close to the torch is in the hand (the torch itself, the gun beside it): it
// would shade the whole beam.
constexpr float kInTheHand = 0.6f;
// Boxes go into the shadow map in parts of this size, so the part of a long one outside the cone is
// left out.
constexpr float kCasterPartLength = 16;
// Light a spot's map a little beyond its cone, so its soft edge is covered too.
constexpr float kShadowMarginDegrees = 4;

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

// The six planes of a view-projection's frustum, of unit normals, facing in.
std::array<Plane, 6> FrustumPlanes(const Mat4& viewProjection) {
    const float* m = viewProjection.m;
    auto row = [m](int r) { return std::array<float, 4>{m[r], m[4 + r], m[8 + r], m[12 + r]}; };
    std::array<Plane, 6> planes{};
    for (int i = 0; i < 3; ++i) {
        const auto r3 = row(3), ri = row(i);
        planes[2 * i] = {r3[0] + ri[0], r3[1] + ri[1], r3[2] + ri[2], r3[3] + ri[3]};
        planes[2 * i + 1] = {r3[0] - ri[0], r3[1] - ri[1], r3[2] - ri[2], r3[3] - ri[3]};
    }
    for (Plane& p : planes) {
        const float len = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
        p = {p.a / len, p.b / len, p.c / len, p.d / len};
    }
    return planes;
}

bool InPlanes(const std::array<Plane, 6>& planes, engine::Vec3 c, float radius) {
    for (const Plane& p : planes)
        if (p.a * c.x + p.b * c.y + p.c * c.z + p.d < -radius) return false;
    return true;
}

engine::Vec3 CentreOf(const Mat4& model) { return {model.m[12], model.m[13], model.m[14]}; }

// The parts a shape is drawn in: a long box along its own x and z, about `partLength` each (each
// part lit by what reaches it); a mesh that repeats (a fence's bay), once a bay along its x.
struct Part {
    Mat4 model;
    engine::Vec3 size;
};
void Parts(const WorldItem& item, float partLength, std::vector<Part>& out) {
    out.clear();
    int nx = 1, nz = 1;
    if (item.shape == engine::Renderer::Shape::Box) {
        nx = std::clamp(static_cast<int>(std::ceil(std::abs(item.size.x) / partLength)), 1, 64);
        nz = std::clamp(static_cast<int>(std::ceil(std::abs(item.size.z) / partLength)), 1, 64);
    } else if (item.shape == engine::Renderer::Shape::Mesh) {
        const MeshData* mesh = MeshLibrary::Shared().Find(item.mesh);
        if (mesh != nullptr && mesh->repeat > 0)
            nx = std::clamp(static_cast<int>(std::lround(std::abs(item.size.x) / mesh->repeat)), 1, 256);
    }
    if (nx == 1 && nz == 1) {
        out.push_back({item.model, item.size});
        return;
    }
    const float* a = item.model.m;
    const engine::Vec3 x{a[0], a[1], a[2]}, z{a[8], a[9], a[10]};
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nz; ++j) {
            Part p;
            p.model = item.model;
            const float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(nx) - 0.5f;
            const float w = (static_cast<float>(j) + 0.5f) / static_cast<float>(nz) - 0.5f;
            const engine::Vec3 centre = CentreOf(item.model) + x * u + z * w;
            for (int k = 0; k < 3; ++k) {
                p.model.m[k] = a[k] / static_cast<float>(nx);
                p.model.m[8 + k] = a[8 + k] / static_cast<float>(nz);
            }
            p.model.m[12] = centre.x;
            p.model.m[13] = centre.y;
            p.model.m[14] = centre.z;
            p.size = {item.size.x / static_cast<float>(nx), item.size.y, item.size.z / static_cast<float>(nz)};
            out.push_back(p);
        }
}

}  // namespace

ShadowView ShadowView::ForSpot(const LightItem& light) {
    ShadowView s;
    s.farPlane = std::max(s.nearPlane + 1, light.range);
    const float half = std::acos(std::clamp(light.outerCos, -1.0f, 1.0f)) * engine::kRadToDeg;
    const float fov = std::clamp(2 * half + kShadowMarginDegrees, 5.0f, 170.0f);
    const engine::Vec3 along = light.direction.Length() > 1e-6f ? light.direction : engine::Vec3{0, 0, 1};
    s.viewProjection = Mat4::Perspective(fov, 1, s.nearPlane, s.farPlane) *
                       Mat4::View(light.position, engine::Quat::LookRotation(along));
    Mat4 bias;
    const float b[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1};
    std::copy(std::begin(b), std::end(b), bias.m);
    s.lookup = bias * s.viewProjection;
    return s;
}

bool WorldRenderer::Program::Build(const std::string& vertex, const std::string& fragment, std::string& error) {
    if (!gl.Build(vertex.c_str(), fragment.c_str(), error)) return false;
    viewProjection = gl.Uniform("uViewProjection");
    camera = gl.Uniform("uCamera");
    ambient = gl.Uniform("uAmbient");
    fogColor = gl.Uniform("uFogColor");
    fog = gl.Uniform("uFog");
    directionalCount = gl.Uniform("uDirectionalCount");
    toward = gl.Uniform("uDirectionalToward");
    tint = gl.Uniform("uDirectionalColor");
    lightPosition = gl.Uniform("uLightPosition");
    lightDirection = gl.Uniform("uLightDirection");
    lightColor = gl.Uniform("uLightColor");
    shadowLookup = gl.Uniform("uShadowLookup");
    return true;
}

WorldRenderer::~WorldRenderer() {
    box_.Release();
    sphere_.Release();
    for (auto& [k, m] : capsules_) m.Release();
    for (auto& [k, m] : meshes_) m.Release();
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (surfaces_) glDeleteTextures(1, &surfaces_);
    if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
    if (shadowMap_) glDeleteTextures(1, &shadowMap_);
    if (smallFramebuffer_) glDeleteFramebuffers(1, &smallFramebuffer_);
    if (smallColor_) glDeleteTextures(1, &smallColor_);
    if (smallDepth_) glDeleteRenderbuffers(1, &smallDepth_);
    if (stretchArray_) glDeleteVertexArrays(1, &stretchArray_);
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

WorldRenderer::Program* WorldRenderer::ProgramFor(int variant, std::string* error) {
    Program& program = programs_[variant];
    if (tried_[variant]) return program.gl.id() != 0 ? &program : nullptr;
    tried_[variant] = true;
    const int lights = variant / kPerLight;
    const int first = lights > 0 ? (variant % kPerLight) / kFirst : 0;
    if ((variant % kPerLight) / kFirst > 2) return nullptr;
    const std::string defines = "#version 330 core\n#define TEXTURED " + std::to_string(variant & kTextured) +
                                "\n#define RIM " + std::to_string((variant & kRim) ? 1 : 0) + "\n#define FIRST " +
                                std::to_string(first) + "\n#define LIGHTS " + std::to_string(lights) +
                                "\n#define TWO_SIDED " + std::to_string((variant & kTwoSided) ? 1 : 0) + "\n";
    std::string why;
    if (!program.Build(defines + kVertex, defines + kFragment, why)) {
        if (error != nullptr) *error = why;
        return nullptr;
    }
    glUseProgram(program.gl.id());
    glUniform1i(program.gl.Uniform("uSurfaces"), 0);
    glUniform1i(program.gl.Uniform("uShadow"), 1);
    glUniform1f(program.gl.Uniform("uExposure"), kExposure);
    return &program;
}

bool WorldRenderer::Init(std::string& error) {
    // The fullest program now, so a fault in the sources is said at once rather than at a draw.
    const int fullest = kTextured + kRim + kTwoSided + 2 * kFirst + FrameLights::kMaxPerShape * kPerLight;
    if (ProgramFor(fullest, &error) == nullptr) return false;
    const std::string version = "#version 330 core\n";
    if (!glowProgram_.Build(version + kGlowVertex, version + kGlowFragment, error)) return false;
    if (!depthProgram_.Build((version + kDepthVertex).c_str(), (version + kDepthFragment).c_str(), error)) return false;
    depthViewProjection_ = depthProgram_.Uniform("uViewProjection");
    if (!stretchProgram_.Build(kFullScreenTriangleVertex, (version + kStretchFragment).c_str(), error)) return false;
    glUseProgram(stretchProgram_.id());
    glUniform1i(stretchProgram_.Uniform("uPicture"), 0);
    glGenVertexArrays(1, &stretchArray_);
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
    // One mip level a pixel, filtered within it: half the texel reads of blending two levels, on a
    // grain too fine for the step between levels to show.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);

    // The torch's depth map; outside it, everything is lit.
    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
#ifdef __EMSCRIPTEN__
    // WebGL has no border colour; the map covers a little more than the cone, so its edge texels
    // are where the beam has already faded.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
#else
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
#endif
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "the torch's shadow map cannot be drawn into";
        return false;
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

void WorldRenderer::Use(Program& program) {
    glUseProgram(program.gl.id());
    if (program.frame == frame_) return;
    program.frame = frame_;
    const FrameUniforms& u = frameUniforms_;
    glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, u.viewProjection);
    glUniform3fv(program.camera, 1, u.camera);
    glUniform3fv(program.ambient, 1, u.ambient);
    glUniform3fv(program.fogColor, 1, u.fogColor);
    glUniform4fv(program.fog, 1, u.fog);
    glUniform1i(program.directionalCount, u.directionalCount);
    glUniform3fv(program.toward, FrameLights::kMaxDirectional, u.toward);
    glUniform3fv(program.tint, FrameLights::kMaxDirectional, u.tint);
    glUniformMatrix4fv(program.shadowLookup, 1, GL_FALSE, u.shadowLookup);
}

void WorldRenderer::DrawBatch(const Batch& batch) {
    if (batch.instances.empty()) return;
    if (batch.glow) {
        Use(glowProgram_);
    } else {
        const int variant = (batch.textured ? kTextured : 0) + (batch.rim ? kRim : 0) +
                            (batch.twoSided ? kTwoSided : 0) + batch.lights.first * kFirst +
                            batch.lights.count * kPerLight;
        Program* made = ProgramFor(variant);
        if (made == nullptr) return;
        Program& program = *made;
        Use(program);
        if (batch.lights.count > 0) {
            float position[FrameLights::kMaxPerShape * 4], direction[FrameLights::kMaxPerShape * 4],
                color[FrameLights::kMaxPerShape * 4];
            const FrameUniforms& u = frameUniforms_;
            for (int k = 0; k < batch.lights.count; ++k) {
                const int i = batch.lights.index[k];
                std::copy(u.lightPosition + i * 4, u.lightPosition + i * 4 + 4, position + k * 4);
                std::copy(u.lightDirection + i * 4, u.lightDirection + i * 4 + 4, direction + k * 4);
                std::copy(u.lightColor + i * 4, u.lightColor + i * 4 + 4, color + k * 4);
            }
            glUniform4fv(program.lightPosition, batch.lights.count, position);
            glUniform4fv(program.lightDirection, batch.lights.count, direction);
            glUniform4fv(program.lightColor, batch.lights.count, color);
        }
    }
    glFrontFace(batch.mirrored ? GL_CCW : GL_CW);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.instances.size() * sizeof(Instance)),
                 batch.instances.data(), GL_STREAM_DRAW);
    glBindVertexArray(batch.mesh->vao);
    glDrawElementsInstanced(GL_TRIANGLES, batch.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.instances.size()));
    ++drawCalls_;
    triangles_ += static_cast<long long>(batch.mesh->indexCount / 3) * static_cast<long long>(batch.instances.size());
}

bool WorldRenderer::DrawShadowMap(const SceneView& view, const LightItem& light) {
    const ShadowView shadow = ShadowView::ForSpot(light);
    const auto planes = FrustumPlanes(shadow.viewProjection);
    // The casters in the cone, one instanced draw per mesh.
    std::map<GlMesh*, std::vector<Instance>> casters;
    std::vector<Part> parts;
    for (const WorldItem& item : view.opaque) {
        Parts(item, kCasterPartLength, parts);
        for (const Part& part : parts) {
            const engine::Vec3 centre = CentreOf(part.model);
            const float radius = 0.5f * part.size.Length();
            if (engine::Vec3::Distance(centre, light.position) + radius < kInTheHand) continue;
            if (!InPlanes(planes, centre, radius)) continue;
            Instance in{};
            std::copy(std::begin(part.model.m), std::end(part.model.m), in.model);
            casters[&MeshFor(item)].push_back(in);
            ++shadowCasters_;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both sides, pushed back a little: a surface never shades itself.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 4);
    glUseProgram(depthProgram_.id());
    glUniformMatrix4fv(depthViewProjection_, 1, GL_FALSE, shadow.viewProjection.m);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (const auto& [mesh, instances] : casters) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                     GL_STREAM_DRAW);
        glBindVertexArray(mesh->vao);
        glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(instances.size()));
        ++drawCalls_;
        shadowTriangles_ += static_cast<long long>(mesh->indexCount / 3) * static_cast<long long>(instances.size());
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    std::copy(std::begin(shadow.lookup.m), std::end(shadow.lookup.m), frameUniforms_.shadowLookup);
    return true;
}

bool WorldRenderer::SmallTarget(int width, int height) {
    if (smallFramebuffer_ != 0 && width == smallWidth_ && height == smallHeight_) return true;
    if (smallFramebuffer_ == 0) {
        glGenFramebuffers(1, &smallFramebuffer_);
        glGenTextures(1, &smallColor_);
        glGenRenderbuffers(1, &smallDepth_);
    }
    glBindTexture(GL_TEXTURE_2D, smallColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Read by the nearest texel: the software renderer's filtered reads cost the stretch twice as
    // much, and in the dark a pixel's edges hardly show.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindRenderbuffer(GL_RENDERBUFFER, smallDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, smallFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, smallColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, smallDepth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    smallWidth_ = complete ? width : 0;
    smallHeight_ = complete ? height : 0;
    return complete;
}

void WorldRenderer::Draw(const SceneView& view, Viewport to, float scale) {
    GLint window = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &window);
    const int width = std::max(16, static_cast<int>(std::lround(static_cast<float>(to.width) * scale)));
    const int height = std::max(16, static_cast<int>(std::lround(static_cast<float>(to.height) * scale)));
    if (scale >= 0.999f || width >= to.width || !SmallTarget(width, height)) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(window));
        DrawWorld(view, to, static_cast<GLuint>(window));
        return;
    }
    DrawWorld(view, {0, 0, width, height}, smallFramebuffer_);
    // Stretched over the window's picture.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(window));
    glViewport(to.x, to.y, to.width, to.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(to.x, to.y, to.width, to.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(stretchProgram_.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, smallColor_);
    glBindVertexArray(stretchArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++drawCalls_;
}

void WorldRenderer::DrawWorld(const SceneView& view, Viewport to, GLuint target) {
    drawCalls_ = itemsDrawn_ = itemsCulled_ = lightsKept_ = shapeLights_ = shadowCasters_ = 0;
    triangles_ = shadowTriangles_ = 0;
    ++frame_;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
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
    const auto planes = FrustumPlanes(viewProjection);
    const float fogReach = view.fogDensity > 0 ? kFogCut / view.fogDensity : 1e30f;
    const float glowReach = fogReach / std::sqrt(kGlowFogShare);
    auto inFrustum = [&](engine::Vec3 c, float radius) { return InPlanes(planes, c, radius); };
    auto visible = [&](engine::Vec3 centre, float radius, float reach) {
        return engine::Vec3::Distance(centre, view.cameraPosition) - radius <= reach && inFrustum(centre, radius);
    };
    const FrameLights lights(view.lights, view.cameraPosition, fogReach, inFrustum);
    SetFrameUniforms(view, viewProjection, lights);

    // The light with the shadow map: the first kept that asks for one (they are nearest first).
    int shadowLight = -1;
    for (std::size_t i = 0; i < lights.local().size() && shadowLight < 0; ++i)
        if (lights.local()[i].shadows) shadowLight = static_cast<int>(i);
    if (shadowLight >= 0) {
        DrawShadowMap(view, lights.local()[static_cast<std::size_t>(shadowLight)]);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(to.x, to.y, to.width, to.height);
        glEnable(GL_SCISSOR_TEST);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowMap_);
    }

    // One batch per mesh, program and set of lights; each shape (or part of a long box) joins the
    // batch of its kind.
    std::vector<Batch> batches;
    auto add = [&](const WorldItem& item, const Mat4& model, engine::Vec3 size, bool keepOrder, float near) {
        Batch key;
        key.mesh = &MeshFor(item);
        key.glow = item.glow;
        key.twoSided = keepOrder;
        key.textured = !item.glow && item.surface != engine::Renderer::Surface::Plain && near < kTextureReach;
        key.rim = !item.glow && item.rim > 0;
        const float* a = model.m;
        key.mirrored = a[0] * (a[5] * a[10] - a[6] * a[9]) - a[4] * (a[1] * a[10] - a[2] * a[9]) +
                           a[8] * (a[1] * a[6] - a[2] * a[5]) <
                       0;
        if (!item.glow) {
            key.lights.count = lights.ForShape(CentreOf(model), 0.5f * size.Length(), key.lights.index);
            // The same set in the same order, whatever order the strengths gave: the spot (there is
            // at most one) first, then the lamps by their place in the frame.
            const bool spot =
                key.lights.count > 0 &&
                lights.local()[static_cast<std::size_t>(key.lights.index[0])].kind == engine::Light::Kind::Spot;
            std::sort(key.lights.index + (spot ? 1 : 0), key.lights.index + key.lights.count);
            key.lights.first = !spot ? 0 : key.lights.index[0] == shadowLight ? 2 : 1;
            shapeLights_ += key.lights.count;
        }
        Instance in;
        std::copy(std::begin(model.m), std::end(model.m), in.model);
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
    // How near the camera a box comes: 0 from inside, so the ground under the feet is among the
    // first drawn.
    auto nearness = [&](const Mat4& model) {
        const engine::Vec3 c = CentreOf(model), d = view.cameraPosition - c;
        engine::Vec3 closest = c;
        for (int axis = 0; axis < 3; ++axis) {
            const engine::Vec3 column{model.m[axis * 4], model.m[axis * 4 + 1], model.m[axis * 4 + 2]};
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
    // walls and the ground, which hide the most) before the round shapes. A long box goes in parts,
    // each lit by what reaches it, each culled on its own.
    struct Placed {
        float near;
        const WorldItem* item;
        Part part;
    };
    std::vector<Placed> opaque;
    std::vector<Part> parts;
    for (const WorldItem& item : view.opaque) {
        Parts(item, kPartLength, parts);
        bool any = false;
        for (const Part& part : parts) {
            if (!visible(CentreOf(part.model), 0.5f * part.size.Length(), fogReach)) continue;
            opaque.push_back({nearness(part.model), &item, part});
            any = true;
        }
        if (!any) ++itemsCulled_;
    }
    std::stable_sort(opaque.begin(), opaque.end(), [](const Placed& a, const Placed& b) { return a.near < b.near; });
    for (const Placed& p : opaque) add(*p.item, p.part.model, p.part.size, false, p.near);
    std::stable_partition(batches.begin(), batches.end(), [&](const Batch& b) { return b.mesh == &box_; });
    for (const Batch& b : batches) DrawBatch(b);

    // See-through shapes (ghosts, puffs, the flash) and glows, far to near, over the opaque ones.
    std::vector<const WorldItem*> sorted;
    for (const WorldItem& item : view.transparent) {
        if (visible(CentreOf(item.model), 0.5f * item.size.Length(), item.glow ? glowReach : fogReach))
            sorted.push_back(&item);
        else
            ++itemsCulled_;
    }
    auto depth = [&](const WorldItem* item) {
        return engine::Vec3::Distance(CentreOf(item->model), view.cameraPosition);
    };
    std::sort(sorted.begin(), sorted.end(),
              [&](const WorldItem* a, const WorldItem* b) { return depth(a) > depth(b); });
    batches.clear();
    for (const WorldItem* item : sorted) add(*item, item->model, item->size, true, nearness(item->model));
    // A see-through shape shows its far side through its near one, and its inside to a camera
    // standing in it.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (const Batch& b : batches) {
        if (b.glow)
            glBlendFunc(GL_ONE, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        DrawBatch(b);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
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
    const float height = std::max(0.1f, view.groundFogHeight);
    u.fog[0] = view.fogDensity * view.fogDensity;
    u.fog[1] = view.groundFog;
    u.fog[2] = 1 / height;
    u.fog[3] = std::clamp(1 - view.cameraPosition.y / height, 0.0f, 1.0f);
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
