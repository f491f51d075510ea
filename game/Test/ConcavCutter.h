#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshSlicer.h"

namespace Vorel::Test {

/// Carves a concave notch out of a mesh with several planes at once: the region
/// below all of its planes goes, and what is left is joined into one mesh. E
/// carves; the planes are shown on the target every frame.
class ConcavCutter : public Engine::Component {
public:
    std::vector<Engine::Handle<Engine::GameObject>> planes;  ///< plane markers, at most 10
    Engine::Handle<Engine::GameObject> _target;  ///< the object carved: a mesh filter and a renderer

    static void Fields(Engine::FieldList& f);

    /// Replaces the target's mesh by itself minus the region below every marker's
    /// plane (each shifted by `offset`, world). A marker whose plane misses what is
    /// left of the mesh cuts nothing: left wholly above it, the rest all stays.
    void DoCutMany(const std::vector<Engine::Handle<Engine::GameObject>>& markers, const Engine::Vec3& offset);
    /// One slice of `mesh` (the target's own space) by the marker's plane shifted by `offset`.
    std::optional<Engine::SlicedHull> DOSlice(const Engine::Mesh& mesh, const Engine::GameObject& plane,
                                              const Engine::Vec3& offset) const;
    /// A new mesh of `a` then `b`: positions, normals and one sub-mesh of both index
    /// lists, `b`'s shifted by `a`'s vertex count. Nothing else is carried over.
    static std::unique_ptr<Engine::Mesh> JoinMeshes(const Engine::Mesh& a, const Engine::Mesh& b);

protected:
    /// Feeds the planes to the target's material; E carves.
    void Update() override;

private:
    /// The plane's world point and normal in the target's own space.
    void LocalPlane(const Engine::GameObject& plane, const Engine::Vec3& offset, Engine::Vec3& point,
                    Engine::Vec3& normal) const;

    bool _toldTooMany = false;
};

}  // namespace Vorel::Test
