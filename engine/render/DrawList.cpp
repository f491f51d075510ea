#include "engine/render/DrawList.h"

#include <algorithm>
#include <cstring>

namespace Engine {

namespace {

bool SameLook(const DrawItem& a, const DrawItem& b) {
    return a.Pipeline == b.Pipeline && a.Mesh == b.Mesh && a.Block < 0 && b.Block < 0;
}

}  // namespace

void DrawList::Clear() {
    _opaque.clear();
    _transparent.clear();
    _opaqueBatches.clear();
    _transparentBatches.clear();
    _instances.clear();
}

void DrawList::Pack(const DrawItem& item) {
    const size_t at = _instances.size();
    _instances.resize(at + c_instanceFloats);
    float* out = _instances.data() + at;
    std::memcpy(out, &item.Model[0][0], 16 * sizeof(float));
    out[16] = item.Color.r, out[17] = item.Color.g, out[18] = item.Color.b, out[19] = item.Color.a;
    out[20] = item.Emission.x, out[21] = item.Emission.y, out[22] = item.Emission.z, out[23] = 0;
}

void DrawList::Build() {
    _instances.reserve(size_t(Items()) * c_instanceFloats);
    BuildOpaque();
    BuildTransparent();
}

void DrawList::BuildOpaque() {
    // Sorted by look then distance, a group's first item is its nearest; the
    // groups then go nearest first.
    std::sort(_opaque.begin(), _opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.Pipeline != b.Pipeline) return a.Pipeline < b.Pipeline;
        if (a.Mesh != b.Mesh) return a.Mesh < b.Mesh;
        if (a.Distance != b.Distance) return a.Distance < b.Distance;
        return a.Block < b.Block;
    });
    std::vector<DrawBatch> groups;
    _order.clear();
    for (size_t i = 0; i < _opaque.size(); ++i) {
        if (i == 0 || !SameLook(_opaque[i], _opaque[i - 1])) {
            groups.push_back({_opaque[i].Pipeline, _opaque[i].Mesh, int(i), 0, _opaque[i].Block});
            _order.push_back(int(groups.size() - 1));
        }
        ++groups.back().Count;
    }
    std::sort(_order.begin(), _order.end(),
              [&](int a, int b) { return _opaque[groups[a].First].Distance < _opaque[groups[b].First].Distance; });
    for (int g : _order) {
        DrawBatch batch = groups[g];
        const int firstItem = batch.First;
        batch.First = int(_instances.size() / c_instanceFloats);
        for (int k = 0; k < batch.Count; ++k) Pack(_opaque[firstItem + k]);
        _opaqueBatches.push_back(batch);
    }
}

void DrawList::BuildTransparent() {
    std::stable_sort(_transparent.begin(), _transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.Distance > b.Distance; });
    for (size_t i = 0; i < _transparent.size(); ++i) {
        if (i == 0 || !SameLook(_transparent[i], _transparent[i - 1]))
            _transparentBatches.push_back(
                {_transparent[i].Pipeline, _transparent[i].Mesh, int(_instances.size() / c_instanceFloats), 0,
                 _transparent[i].Block});
        ++_transparentBatches.back().Count;
        Pack(_transparent[i]);
    }
}

}  // namespace Engine
