#pragma once
// The frame's draws before they are sent: opaque ones grouped by pipeline and
// mesh into instanced batches, the batches nearest first so that depth testing
// saves the far ones' shading; transparent ones farthest first, merged only
// where neighbours in that order share a pipeline and mesh, so blending stays right.

#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

struct GpuMesh;

/// One object to draw.
struct DrawItem {
    int Pipeline = 0;              ///< the renderer's own pipeline number
    const GpuMesh* Mesh = nullptr;
    Mat4 Model{1};
    Rgba Color;
    Vec3 Emission{0};
    float Distance = 0;            ///< from the camera to the object's bounds centre
    int Block = -1;                ///< its own uniform block, drawn alone; -1: none, instanced with its likes
};

/// Instances [First, First + Count) of the instance data, drawn in one call.
struct DrawBatch {
    int Pipeline = 0;
    const GpuMesh* Mesh = nullptr;
    int First = 0;
    int Count = 0;
    int Block = -1;  ///< the item's own uniform block (a batch of one), or -1
    float Distance = 0;  ///< of its first item: for transparent batches, the farthest
};

class DrawList {
public:
    /// Floats of one instance: the model matrix, the colour, the emission (+1 spare).
    static constexpr int c_instanceFloats = 24;

    void Clear();
    void Add(const DrawItem& item, bool transparent) { (transparent ? _transparent : _opaque).push_back(item); }
    /// Orders and groups the items, and packs their instance data.
    void Build();

    const std::vector<DrawBatch>& Opaque() const { return _opaqueBatches; }
    const std::vector<DrawBatch>& Transparent() const { return _transparentBatches; }
    std::span<const float> InstanceData() const { return _instances; }
    int Items() const { return int(_opaque.size() + _transparent.size()); }

private:
    /// What ordering and grouping read of an item, small enough to sort.
    struct Key {
        int Pipeline;
        int Block;
        const GpuMesh* Mesh;
        float Distance;
        int Item;  ///< its place in the opaque or transparent items
    };
    static bool SameLook(const Key& a, const Key& b);
    void Pack(const DrawItem& item);
    void BuildOpaque();
    void BuildTransparent();

    std::vector<DrawItem> _opaque;
    std::vector<DrawItem> _transparent;
    std::vector<DrawBatch> _opaqueBatches;
    std::vector<DrawBatch> _transparentBatches;
    std::vector<float> _instances;
    std::vector<Key> _keys;
    std::vector<DrawBatch> _groups;
    std::vector<int> _order;
};

}  // namespace Engine
