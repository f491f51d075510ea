#pragma once
// A mesh held by a collider. Meshes made at run time (a sliced hull) are owned
// by whoever shares them; a mesh named in a document as {"asset": path} stays
// owned by the asset source. Copies of an object share the same mesh.

#include <memory>

#include "engine/core/Serialization.h"
#include "engine/mesh/Mesh.h"

namespace Engine {

struct MeshRef {
    std::shared_ptr<const Mesh> Shared;  ///< null for no mesh
};

template <>
struct FieldTraits<MeshRef> {
    static void Read(const Json& j, MeshRef& v, ReadContext& ctx) {
        v.Shared.reset();
        if (j.is_null()) return;
        if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string())
            ctx.Fail("expected null or {\"asset\": path} for a mesh, got " + Excerpt(j));
        auto* mesh = dynamic_cast<Mesh*>(&ctx.LoadAsset(j["asset"].get<std::string>()));
        if (!mesh) ctx.Fail("asset " + Excerpt(j["asset"]) + " is not a mesh");
        v.Shared = std::shared_ptr<const Mesh>(std::shared_ptr<const Mesh>(), mesh);  // not owned here
    }
    static Json Write(const MeshRef& v, WriteContext&) {
        if (!v.Shared) return nullptr;
        return Json{{"mesh", v.Shared->Name}, {"triangles", v.Shared->TriangleCount()}};
    }
    static void Copy(MeshRef& d, const MeshRef& s, CopyContext&) { d.Shared = s.Shared; }
};

}  // namespace Engine
