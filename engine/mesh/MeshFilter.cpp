/*
 * Makes a filter's mesh on demand: reads and edits pass through EnsureMesh, which asks the shape
 * library only when no mesh is held and a shape is named. Replacing, rebuilding or handing out the
 * mesh for editing raises the revision; making it on a read does not. Meshes may be shared, so
 * changes go through MeshForEdit, which clones unless this filter is the sole owner.
 */
#include "engine/mesh/MeshFilter.h"

#include "engine/log/Log.h"
#include "engine/mesh/ShapeLibrary.h"

namespace Engine {

void FieldTraits<FilterMesh>::Read(const Json& j, FilterMesh& v, ReadContext& ctx) {
    v.Shared.reset();
    if (j.is_null()) return;
    if (!j.is_object() || j.size() != 1 || !j.contains("asset") || !j["asset"].is_string())
        ctx.Fail("expected null or {\"asset\": path} for a mesh, got " + Excerpt(j));
    auto* mesh = dynamic_cast<Mesh*>(&ctx.LoadAsset(j["asset"].get<std::string>()));
    // The cast gives null for another kind of asset; Fail must not return, as the next check
    // dereferences the pointer.
    if (!mesh) ctx.Fail("asset " + Excerpt(j["asset"]) + " is not a mesh");
    if (!mesh->IsValid()) ctx.Fail("mesh asset " + Excerpt(j["asset"]) + " has arrays of other lengths or indices out of range");
    // The asset source owns the mesh; an empty owner makes every edit take a copy first.
    v.Shared = std::shared_ptr<Mesh>(std::shared_ptr<Mesh>(), mesh);
}

Json FieldTraits<FilterMesh>::Write(const FilterMesh& v, WriteContext&) {
    if (!v.Shared) return nullptr;
    return Json{{"mesh", v.Shared->Name}, {"vertices", v.Shared->VertexCount()}, {"triangles", v.Shared->TriangleCount()}};
}

void MeshFilter::Awake() { EnsureMesh(); }

std::shared_ptr<const Mesh> MeshFilter::SharedMesh() const {
    EnsureMesh();
    return _mesh.Shared;
}

const Mesh* MeshFilter::GetMesh() const {
    EnsureMesh();
    return _mesh.Shared.get();
}

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    _mesh.Shared = std::move(mesh);
    ++_revision;
}

Mesh& MeshFilter::MeshForEdit() {
    EnsureMesh();
    // Counted when the reference is handed out, not when it is written through, so a later round
    // of edits needs a new call to be noticed.
    ++_revision;
    // Exactly one owner is this filter alone; zero is an asset's mesh, which we never own.
    if (!_mesh.Shared) _mesh.Shared = std::make_shared<Mesh>();
    else if (_mesh.Shared.use_count() != 1) _mesh.Shared = _mesh.Shared->Clone();
    return *_mesh.Shared;
}

void MeshFilter::RebuildShape() {
    _mesh.Shared.reset();
    // Without this, a shape that failed once would never be tried again, even with corrected
    // fields.
    _shapeFailed = false;
    ++_revision;
}

void MeshFilter::EnsureMesh() const {
    if (_mesh.Shared || Shape.Empty() || _shapeFailed) return;
    _mesh.Shared = ShapeLibrary::Get({Shape.Text, ShapeSize, ShapeSegments, ShapeRings, ShapeTube});
    if (_mesh.Shared) return;
    _shapeFailed = true;
    Log::Error("MeshFilter on " + Owner().Path() + ": cannot make shape \"" + Shape.Text +
               "\" (unknown name, a size that is not positive, or a torus tube outside 0..0.5)");
}

}  // namespace Engine
