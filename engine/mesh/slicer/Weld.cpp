#include "engine/mesh/slicer/Weld.h"

#include "engine/mesh/slicer/ClosePairs.h"

namespace Engine::MeshSlicer::Detail {

void Weld(const std::vector<Vec3>& positions, const float* distance, double onPlane, double weldRadius,
          const glm::dvec3& along, SliceScratch& scratch) {
    auto& near = scratch.Near;
    uint32_t* rep = scratch.Rep.data();
    int8_t* side = scratch.Side.data();
    auto& touched = scratch.Touched;
    for (auto& tri : near)
        for (uint32_t v : tri.V)
            if (rep[v] == c_none) {
                rep[v] = v;
                touched.push_back(v);
            }
    ClosePairs(touched.size(), [&](size_t i) -> const Vec3& { return positions[touched[i]]; }, along, weldRadius, scratch);
    for (auto [later, earlier] : scratch.Close) {
        uint32_t v = touched[later], u = touched[earlier];
        if (rep[v] == v && rep[u] == u) rep[v] = u;
    }
    for (uint32_t v : touched) {
        double d = distance[rep[v]];
        side[v] = d > onPlane ? 1 : (d < -onPlane ? -1 : 0);
    }
}

}  // namespace Engine::MeshSlicer::Detail
