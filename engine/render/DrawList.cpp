/*
 * Items gathered by Add become batches plus one shared array of instance floats, which each batch
 * addresses by First and Count. Build sorts small keys, packs each item in its drawn order and
 * records the batches, opaque ones before transparent ones. It appends to the results, so Clear
 * has to come before the next frame's items.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cstring>

namespace Engine {

bool DrawList::SameLook(const Key& a, const Key& b) {
    // An item with its own block matches nothing, not even another with the same block, so it ends
    // up in a batch of one.
    return a.Pipeline == b.Pipeline && a.Mesh == b.Mesh && a.Block < 0 && b.Block < 0;
}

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

// The opaque and transparent batches index the same array, so First carries on counting from one
// pass to the next.
void DrawList::Build() {
    _instances.reserve(size_t(Items()) * c_instanceFloats);
    BuildOpaque();
    BuildTransparent();
}

void DrawList::BuildOpaque() {
    // The items are large, so their keys are sorted instead: by look then distance,
    // a group's first item is its nearest; the groups then go nearest first.
    _keys.clear();
    for (size_t i = 0; i < _opaque.size(); ++i) {
        const DrawItem& item = _opaque[i];
        _keys.push_back({item.Pipeline, item.Block, item.Mesh, item.Distance, int(i)});
    }
    std::sort(_keys.begin(), _keys.end(), [](const Key& a, const Key& b) {
        if (a.Pipeline != b.Pipeline) return a.Pipeline < b.Pipeline;
        if (a.Mesh != b.Mesh) return a.Mesh < b.Mesh;
        if (a.Distance != b.Distance) return a.Distance < b.Distance;
        return a.Block < b.Block;
    });
    _groups.clear();
    _order.clear();
    for (size_t i = 0; i < _keys.size(); ++i) {
        const Key& k = _keys[i];
        if (i == 0 || !SameLook(k, _keys[i - 1])) {
            // First is a position in the sorted keys for now; it becomes an instance index only
            // once the groups are in drawing order.
            _groups.push_back({k.Pipeline, k.Mesh, int(i), 0, k.Block, k.Distance});
            _order.push_back(int(_groups.size() - 1));
        }
        ++_groups.back().Count;
    }
    std::sort(_order.begin(), _order.end(),
              [&](int a, int b) { return _keys[size_t(_groups[a].First)].Distance < _keys[size_t(_groups[b].First)].Distance; });
    // With groups whose nearest items lie at 9, 2 and 5, the order is 1, 2, 0: the second group is
    // packed first and its First is 0.
    for (int g : _order) {
        DrawBatch batch = _groups[size_t(g)];
        const int firstKey = batch.First;
        batch.First = int(_instances.size() / c_instanceFloats);
        for (int k = 0; k < batch.Count; ++k) Pack(_opaque[size_t(_keys[size_t(firstKey + k)].Item)]);
        _opaqueBatches.push_back(batch);
    }
}

void DrawList::BuildTransparent() {
    _keys.clear();
    for (size_t i = 0; i < _transparent.size(); ++i) {
        const DrawItem& item = _transparent[i];
        _keys.push_back({item.Pipeline, item.Block, item.Mesh, item.Distance, int(i)});
    }
    // Stable, so items at equal distance keep the order they were added in and do not swap
    // blending order from frame to frame.
    std::stable_sort(_keys.begin(), _keys.end(), [](const Key& a, const Key& b) { return a.Distance > b.Distance; });
    for (size_t i = 0; i < _keys.size(); ++i) {
        const Key& k = _keys[i];
        // Only neighbours merge: looks A, A, B, A give three batches, since joining the last A to
        // the first two would draw it before B.
        if (i == 0 || !SameLook(k, _keys[i - 1]))
            _transparentBatches.push_back(
                {k.Pipeline, k.Mesh, int(_instances.size() / c_instanceFloats), 0, k.Block, k.Distance});
        ++_transparentBatches.back().Count;
        Pack(_transparent[size_t(k.Item)]);
    }
}

}  // namespace Engine
