#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace frontend {

// A mesh of our own, ready for the renderer: six floats a vertex (position, then normal) and
// triangles, each wound so that it faces outwards as the renderer's box does. A mesh of the library
// fills the unit box (-0.5 to 0.5 each way), so the object's size (engine::Renderer::size) is the
// size it is drawn at, as for a box.
struct MeshData {
    std::vector<float> vertices;
    std::vector<unsigned> indices;
    // A mesh of one bay of something long (a fence, a hedge): drawn again every `repeat` metres
    // along a long object's x, each bay fitted to its share of the length; 0: fitted whole.
    float repeat = 0;

    std::size_t vertexCount() const { return vertices.size() / 6; }
    engine::Vec3 Position(std::size_t vertex) const {
        return {vertices[vertex * 6], vertices[vertex * 6 + 1], vertices[vertex * 6 + 2]};
    }
    // The smallest box that holds every vertex: its lowest and highest corners.
    std::pair<engine::Vec3, engine::Vec3> Bounds() const;
};

// Puts meshes together out of simple solids, each placed where it goes in the mesh's own frame
// (metres, y up, z forward, as the world is). Every triangle is turned to face away from the inside
// of its solid, so a part never shows its back.
class MeshBuilder {
public:
    // A box centred on `centre`, turned by `rotation`.
    void Box(engine::Vec3 centre, engine::Vec3 size, engine::Quat rotation = {});
    // A round (or, with few sides, faceted) solid from `a` to `b`, radius `ra` at a and `rb` at b
    // (0 for a point: a cone), closed at both ends.
    void Tube(engine::Vec3 a, engine::Vec3 b, float ra, float rb, int sides = 12);
    // An ellipsoid with the half sizes `radii`, turned by `rotation`.
    void Ball(engine::Vec3 centre, engine::Vec3 radii, engine::Quat rotation = {}, int rings = 8, int sides = 12);
    // A flat outline (x right, y up; any simple polygon, either winding) made `depth` thick along
    // z, centred on `centre` and turned by `rotation`.
    void Slab(const std::vector<engine::Vec2>& outline, float depth, engine::Vec3 centre, engine::Quat rotation = {});
    // A solid of revolution about the y axis through `base`: `profile` gives (radius, height)
    // from the bottom up; open ends are closed.
    void Lathe(const std::vector<engine::Vec2>& profile, engine::Vec3 base, int sides = 16);

    // Everything built so far, stretched (each way on its own) to fill the unit box.
    MeshData Fitted() const;
    // As built, in metres.
    const MeshData& Built() const { return mesh_; }

private:
    unsigned Vertex(engine::Vec3 p, engine::Vec3 n);
    // A triangle facing away from `inside`.
    void Triangle(unsigned a, unsigned b, unsigned c, engine::Vec3 inside);
    MeshData mesh_;
};

// The meshes the renderer draws for engine::Renderer::Shape::Mesh, by the name in
// engine::Renderer::mesh. Each is made the first time it is asked for.
class MeshLibrary {
public:
    using Maker = std::function<MeshData()>;
    // The library every renderer draws from.
    static MeshLibrary& Shared();
    // The mesh of `name`; null for a name nobody made.
    const MeshData* Find(std::string_view name);
    bool Has(std::string_view name) const { return makers_.count(name) > 0; }
    std::vector<std::string> Names() const;
    void Add(std::string name, Maker maker);

private:
    MeshLibrary();
    std::map<std::string, Maker, std::less<>> makers_;
    std::map<std::string, MeshData, std::less<>> made_;
};

}  // namespace frontend
