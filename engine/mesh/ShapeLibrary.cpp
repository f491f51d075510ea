/*
 * Turns a shape's name and parameters into a mesh that its users share. Get refuses sizes that are
 * not positive, looks the parameters up in a static map, and on a miss builds the mesh, stretches
 * it if it was made one unit across, and records it. IsKnown and KnownNames build nothing: they
 * read the list of plain names and the gem cuts' enum names.
 */
#include "engine/mesh/ShapeLibrary.h"

#include <algorithm>
#include <map>
#include <optional>

#include "engine/mesh/MeshOps.h"
#include "engine/mesh/Shapes.h"

namespace Engine {
namespace {

constexpr std::string_view c_gemPrefix = "gem:";
// Each name here needs its branch in BuildAtSize or BuildUnit: without one, IsKnown would accept a
// name for which Get returns null.
constexpr std::string_view c_plainShapes[] = {"box", "cylinder", "torus", "sphere", "cone", "coin", "arch", "panel", "spikeball"};

std::optional<GemCut> GemCutOf(std::string_view shape) {
    if (!shape.starts_with(c_gemPrefix)) return std::nullopt;
    shape.remove_prefix(c_gemPrefix.size());
    for (auto& [cut, name] : EnumNames<GemCut>::Values)
        if (name == shape) return cut;
    return std::nullopt;
}

// Shapes whose bars and corners must keep their roundness are made at their size;
// the others one unit across, then stretched. Either way Size is the box they fill.
bool MadeAtSize(std::string_view shape) { return shape == "arch" || shape == "panel"; }

// Anything but "arch" becomes a panel, so call this only when MadeAtSize holds. Segments of 24
// give a panel corner 6 steps, and fewer than 4 still give one.
std::unique_ptr<Mesh> BuildAtSize(const ShapeParams& p) {
    if (p.Shape == "arch") return Shapes::Arch(p.Size, p.TorusTube * p.Size.x, p.Segments);
    return Shapes::Panel(p.Size, p.TorusTube * std::min(p.Size.x, p.Size.y), std::max(1, p.Segments / 4));
}

std::unique_ptr<Mesh> BuildUnit(const ShapeParams& p) {
    if (p.Shape == "box") return Shapes::Box(Vec3(1));
    if (p.Shape == "cone") return Shapes::Cone(0.5f, 1, p.Segments);
    if (p.Shape == "coin") return Shapes::Coin(0.5f, 1, p.Segments);
    if (p.Shape == "spikeball") return Shapes::SpikeBall(0.25f, 0.5f);
    if (p.Shape == "cylinder") return Shapes::Cylinder(0.5f, 1, p.Segments);
    if (p.Shape == "sphere") return Shapes::Sphere(0.5f, p.Rings, p.Segments);
    if (p.Shape == "torus") {
        // Ring and tube together reach 0.5: a share of 0.25 makes a tube of 0.125 around a ring of
        // 0.375. From 0.5 up the hole would close, and Torus returns an empty mesh.
        float tube = 0.5f * p.TorusTube;
        return Shapes::Torus(0.5f - tube, tube, p.Segments, p.Rings);
    }
    if (auto cut = GemCutOf(p.Shape)) return Shapes::Gem(*cut);
    return nullptr;
}

// Holds every parameter, even those a shape ignores, so boxes with 8 and 24 Segments are separate
// entries.
std::string KeyOf(const ShapeParams& p) {
    return p.Shape + "|" + std::to_string(p.Size.x) + "," + std::to_string(p.Size.y) + "," + std::to_string(p.Size.z) +
           "|" + std::to_string(p.Segments) + "|" + std::to_string(p.Rings) + "|" + std::to_string(p.TorusTube);
}

// Weak entries: a shape nobody uses any more is freed, and the cache never keeps
// objects alive past the scenes that used them.
std::map<std::string, std::weak_ptr<Mesh>>& Cache() {
    static std::map<std::string, std::weak_ptr<Mesh>> cache;
    return cache;
}

}  // namespace

bool ShapeLibrary::IsKnown(std::string_view shape) {
    for (std::string_view known : c_plainShapes)
        if (shape == known) return true;
    return GemCutOf(shape).has_value();
}

std::string ShapeLibrary::KnownNames() {
    std::string names;
    for (std::string_view known : c_plainShapes) names += std::string(names.empty() ? "" : ", ") + std::string(known);
    for (auto& [cut, name] : EnumNames<GemCut>::Values) names += ", " + std::string(c_gemPrefix) + std::string(name);
    return names;
}

std::shared_ptr<Mesh> ShapeLibrary::Get(const ShapeParams& params) {
    if (params.Size.x <= 0 || params.Size.y <= 0 || params.Size.z <= 0) return nullptr;
    std::string key = KeyOf(params);
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end())
        if (auto alive = it->second.lock()) return alive;
    const bool atSize = MadeAtSize(params.Shape);
    std::unique_ptr<Mesh> mesh = atSize ? BuildAtSize(params) : BuildUnit(params);
    // Shapes reports bad proportions with a mesh without triangles; it becomes null here and is
    // never cached.
    if (!mesh || mesh->TriangleCount() == 0) return nullptr;
    if (!atSize) MeshOps::Transform(*mesh, glm::scale(Mat4(1), params.Size));
    std::erase_if(cache, [](auto& entry) { return entry.second.expired(); });
    // The map's entry owns nothing, so this pointer keeps the mesh alive until the caller has it.
    std::shared_ptr<Mesh> shared = std::move(mesh);
    cache[key] = shared;
    return shared;
}

}  // namespace Engine
