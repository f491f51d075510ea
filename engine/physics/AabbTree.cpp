/*
 * Builds and refits a tree of boxes whose leaves are runs of _items, a reordered list of box
 * indices. Build computes the box centres once and Split recurses from node 0, reordering _items
 * in place so that each node covers one contiguous range. Refit keeps that grouping and only
 * recomputes bounds, so boxes that have moved far from their old neighbours make for larger, more
 * overlapping nodes.
 */
#include "engine/physics/AabbTree.h"

#include <algorithm>

namespace Engine {

void AabbTree::Build(const std::vector<Aabb>& boxes) {
    _boxes = boxes;
    _nodes.clear();
    _items.resize(boxes.size());
    if (boxes.empty()) return;
    std::vector<Vec3> centers(boxes.size());
    for (uint32_t i = 0; i < boxes.size(); ++i) {
        _items[i] = i;
        centers[i] = boxes[i].Center();
    }
    _nodes.reserve(2 * boxes.size() / c_leafSize + 2);
    _nodes.emplace_back();
    Split(0, 0, static_cast<uint32_t>(boxes.size()), centers, 0);
}

void AabbTree::Split(uint32_t nodeIndex, uint32_t first, uint32_t count, const std::vector<Vec3>& centers, int depth) {
    Aabb box, centerBox;
    for (uint32_t i = first; i < first + count; ++i) {
        box.Grow(_boxes[_items[i]]);
        centerBox.Grow(centers[_items[i]]);
    }
    _nodes[nodeIndex].Box = box;
    // The depth cap keeps the traversal stacks (64 entries) from overflowing on
    // degenerate input such as thousands of boxes at one point.
    if (count <= c_leafSize || depth >= 30) {
        _nodes[nodeIndex].First = first;
        _nodes[nodeIndex].Count = count;
        return;
    }
    Vec3 size = centerBox.Max - centerBox.Min;
    int axis = size.x > size.y ? (size.x > size.z ? 0 : 2) : (size.y > size.z ? 1 : 2);
    // Halving by count, not position, shrinks the range even when all centres coincide: 10 boxes
    // become 5 and 5, then leaves of 2 and 3.
    uint32_t half = count / 2;
    auto begin = _items.begin() + first;
    std::nth_element(begin, begin + half, begin + count,
                     [&](uint32_t a, uint32_t b) { return centers[a][axis] < centers[b][axis]; });
    auto left = static_cast<uint32_t>(_nodes.size());
    // Both children are added before either recursion, because the right one is found as First +
    // 1. Adding may reallocate _nodes (20 boxes reserve 12 nodes but make 15), so nodes are
    // reached by index here.
    _nodes.emplace_back();
    _nodes.emplace_back();
    _nodes[nodeIndex].First = left;
    _nodes[nodeIndex].Count = 0;
    Split(left, first, half, centers, depth + 1);
    Split(left + 1, first + half, count - half, centers, depth + 1);
}

void AabbTree::Refit(const std::vector<Aabb>& boxes) {
    if (boxes.size() != _boxes.size()) {
        Build(boxes);
        return;
    }
    _boxes = boxes;
    if (!_nodes.empty()) RefitNode(0);
}

Aabb AabbTree::RefitNode(uint32_t nodeIndex) {
    Node& node = _nodes[nodeIndex];
    Aabb box;
    if (node.Count > 0) {
        for (uint32_t i = 0; i < node.Count; ++i) box.Grow(_boxes[_items[node.First + i]]);
    } else {
        uint32_t left = node.First;
        // Children come first, since the parent's bounds are the union of their fresh ones.
        box = RefitNode(left);
        box.Grow(RefitNode(left + 1));
    }
    _nodes[nodeIndex].Box = box;
    return box;
}

}  // namespace Engine
