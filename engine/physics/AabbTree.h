#pragma once
// A bounding-volume tree over a list of boxes (a mesh's triangles, the colliders
// that do not move). Built top-down by splitting at the median of the widest
// axis; boxes that move a little are absorbed by Refit without a rebuild.

#include <cstdint>
#include <vector>

#include "engine/physics/Aabb.h"

namespace Engine {

class AabbTree {
public:
    /// Builds over `boxes`; item i of every query is boxes[i].
    void Build(const std::vector<Aabb>& boxes);
    /// Takes new boxes for the same items (same count) and recomputes the node bounds.
    void Refit(const std::vector<Aabb>& boxes);
    bool Empty() const { return _nodes.empty(); }

    /// Calls visit(item) for every item whose box overlaps `box`.
    template <class F>
    void Query(const Aabb& box, F&& visit) const {
        if (_nodes.empty()) return;
        uint32_t stack[64];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& node = _nodes[stack[--top]];
            if (!node.Box.Overlaps(box)) continue;
            if (node.Count > 0) {
                for (uint32_t i = 0; i < node.Count; ++i) {
                    uint32_t item = _items[node.First + i];
                    if (_boxes[item].Overlaps(box)) visit(item);
                }
            } else {
                stack[top++] = node.First;
                stack[top++] = node.First + 1;
            }
        }
    }

    /// Walks the items a ray may hit, nearest node first. visit(item, maxT) tests the
    /// item and may shorten maxT (the closest hit so far) to prune farther nodes.
    template <class F>
    void Raycast(const Vec3& origin, const Vec3& direction, float maxT, F&& visit) const {
        if (_nodes.empty()) return;
        Vec3 inv(1.0f / direction.x, 1.0f / direction.y, 1.0f / direction.z);
        struct Entry {
            uint32_t Node;
            float T;
        };
        Entry stack[64];
        int top = 0;
        float t0 = _nodes[0].Box.RayEntry(origin, inv, maxT);
        if (t0 < 0) return;
        stack[top++] = {0, t0};
        while (top > 0) {
            Entry e = stack[--top];
            if (e.T > maxT) continue;
            const Node& node = _nodes[e.Node];
            if (node.Count > 0) {
                for (uint32_t i = 0; i < node.Count; ++i) visit(_items[node.First + i], maxT);
                continue;
            }
            float ta = _nodes[node.First].Box.RayEntry(origin, inv, maxT);
            float tb = _nodes[node.First + 1].Box.RayEntry(origin, inv, maxT);
            // Push the farther child first so the nearer one is popped first.
            if (ta >= 0 && tb >= 0) {
                if (ta < tb) {
                    stack[top++] = {node.First + 1, tb};
                    stack[top++] = {node.First, ta};
                } else {
                    stack[top++] = {node.First, ta};
                    stack[top++] = {node.First + 1, tb};
                }
            } else if (ta >= 0) {
                stack[top++] = {node.First, ta};
            } else if (tb >= 0) {
                stack[top++] = {node.First + 1, tb};
            }
        }
    }

private:
    struct Node {
        Aabb Box;
        uint32_t First = 0;  ///< leaves: first index into _items; inner nodes: the left child (right is First + 1)
        uint32_t Count = 0;  ///< items in a leaf; 0 for an inner node
    };
    static constexpr uint32_t c_leafSize = 4;

    void Split(uint32_t nodeIndex, uint32_t first, uint32_t count, const std::vector<Vec3>& centers, int depth);
    Aabb RefitNode(uint32_t nodeIndex);

    std::vector<Node> _nodes;
    std::vector<uint32_t> _items;
    std::vector<Aabb> _boxes;
};

}  // namespace Engine
