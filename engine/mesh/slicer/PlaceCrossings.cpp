#include "engine/mesh/slicer/PlaceCrossings.h"

#include <type_traits>

namespace Engine::MeshSlicer::Detail {

void PlaceCrossings(const Mesh& mesh, const Outline& outline, HullBuilder& upper, HullBuilder& lower,
                    const SliceScratch& scratch) {
    // The source's arrays, null where it has none.
    auto arrayOf = [](const auto& attribute) { return attribute.empty() ? nullptr : attribute.data(); };
    const Vec3* const normals = arrayOf(mesh.Normals);
    const Vec2 *const uvs = arrayOf(mesh.Uv), *const uvs2 = arrayOf(mesh.Uv2);
    const Vec3* const points = outline.Points.data();
    const uint32_t upperFirst = upper.FirstNew(), lowerFirst = lower.FirstNew();
    const CornerArrays toUpper = upper.CornersFrom(upperFirst), toLower = lower.CornersFrom(lowerFirst);
    // Made once for a mesh with every attribute, the usual one, and once for any
    // other, so that the usual loop does not ask for each crossing.
    auto place = [&](auto hasAll) {
        for (const EdgeCrossing& x : scratch.Crossings) {
            Vec3 normal(0);
            Vec2 uv(0), uv2(0);
            if (hasAll || normals) {
                const Vec3& first = normals[x.Low];
                Vec3 blended = glm::mix(first, normals[x.High], x.Share);
                float len = glm::length(blended);
                normal = len > 0 ? blended * (1 / len) : first;  // one division rather than three
            }
            if (hasAll || uvs) uv = glm::mix(uvs[x.Low], uvs[x.High], x.Share);
            if (hasAll || uvs2) uv2 = glm::mix(uvs2[x.Low], uvs2[x.High], x.Share);
            const Vec3& position = points[x.Point];
            toUpper.Set(x.Made[0] - upperFirst, position, normal, uv, uv2);
            toLower.Set(x.Made[1] - lowerFirst, position, normal, uv, uv2);
        }
    };
    if (normals && uvs && uvs2) place(std::true_type{});
    else place(std::false_type{});
}

}  // namespace Engine::MeshSlicer::Detail
