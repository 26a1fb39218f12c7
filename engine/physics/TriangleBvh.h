// The triangles of a mesh collider in the mesh's own space, under a box hierarchy. Built
// once per mesh (and mesh version) and shared by every collider of that mesh.
#pragma once

#include "engine/physics/Bvh.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Engine {

class Mesh;

class TriangleBvh {
public:
    // Triangles with an index out of range, a non-finite corner or no area are left out
    // and counted in SkippedCount().
    TriangleBvh(std::span<const Vector3> positions, std::span<const std::uint32_t> indices);

    // The shared hierarchy of a mesh's current version, built on first use (built says
    // whether this call built it).
    static std::shared_ptr<const TriangleBvh> ForMesh(const std::shared_ptr<const Mesh>& mesh, bool* built = nullptr);

    std::size_t TriangleCount() const { return _triangles.size(); }
    std::size_t SkippedCount() const { return _skipped; }
    // The box of the kept triangles (empty at the origin when none was kept).
    const Bounds& LocalBounds() const { return _bounds; }
    // A few boxes that together cover the triangles (the hierarchy's nodes three levels
    // down): turned with the node, their world boxes fit closer than the one box's does.
    const std::vector<Bounds>& CoverBoxes() const { return _cover; }

    // Nearest triangle hit (either face) of a ray in mesh space, no farther than maxT along
    // the (not necessarily unit) direction. Gives the parameter, the triangle's index in the
    // source list and its geometric normal (not facing any particular way).
    bool Intersect(const Vector3& origin, const Vector3& direction, float maxT, float& t, int& triangle,
                   Vector3& normal) const;

private:
    struct Triangle {
        Vector3 v0, e1, e2;
        std::int32_t source;
    };

    std::vector<Triangle> _triangles;
    Bvh _tree;
    Bounds _bounds;
    std::vector<Bounds> _cover;
    std::size_t _skipped = 0;
    std::weak_ptr<const Mesh> _mesh;
    std::uint64_t _meshVersion = 0;
};

}  // namespace Engine
