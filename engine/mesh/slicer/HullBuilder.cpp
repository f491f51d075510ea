/*
 * Assembles one hull's vertex arrays, settled source vertices first and the corners made while
 * cutting after them, so that an index handed out during the cut already holds before Finish
 * copies anything.
 */
#include "engine/mesh/slicer/HullBuilder.h"

#include <utility>

namespace Engine::MeshSlicer::Detail {

HullBuilder::HullBuilder(const Mesh& source, size_t subMeshes, SliceScratch& scratch, size_t which, uint32_t settled)
    : Out(std::make_unique<Mesh>()), _source(source), _scratch(scratch), _which(which),
      _where(which == 0 ? c_above : c_below), _settled(settled), _new(scratch.New[which]) {
    Out->Name = source.Name;
    Out->SubMeshes.resize(subMeshes);
}

std::unique_ptr<Mesh> HullBuilder::Finish() {
    const auto& runs = _scratch.Runs[_which];
    auto build = [&](auto& out, const auto& in, const auto& made) {
        if (in.empty()) return;
        out.reserve(_settled + _new.Count);
        for (size_t r = 0; r < runs.size(); ++r) {
            auto [first, place] = runs[r];
            // A run ends where the next one's place begins, the last at the settled count: runs
            // (0, 0) and (10, 4) with 7 settled copy source vertices 0 to 3, then 10 to 12.
            uint32_t length = (r + 1 < runs.size() ? runs[r + 1].second : _settled) - place;
            out.insert(out.end(), in.begin() + first, in.begin() + first + length);
        }
        // Stops at Count, as the arrays can hold spare room beyond it.
        out.insert(out.end(), made.begin(), made.begin() + _new.Count);
    };
    build(Out->Positions, _source.Positions, _new.Positions);
    build(Out->Normals, _source.Normals, _new.Normals);
    build(Out->Uv, _source.Uv, _new.Uv);
    build(Out->Uv2, _source.Uv2, _new.Uv2);
    return std::move(Out);
}

uint32_t HullBuilder::Copy(uint32_t v) {
    const Mesh& m = _source;
    // Zeros fill attributes the source lacks, which Finish leaves out.
    return _settled + _new.Add(m.Positions[v], m.Normals.empty() ? Vec3(0) : m.Normals[v],
                               m.Uv.empty() ? Vec2(0) : m.Uv[v], m.Uv2.empty() ? Vec2(0) : m.Uv2[v]);
}

}  // namespace Engine::MeshSlicer::Detail
