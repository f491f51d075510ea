/*
 * Measures a point's distance to a shape's outline with closed formulas that share no state, so
 * that callers can combine the results freely.
 */
#include "engine/render/ui/SdfShapes.h"

#include <algorithm>
#include <cmath>

namespace Engine::Sdf {

float Circle(Vec2 p, Vec2 centre, float radius) { return glm::length(p - centre) - radius; }

float RoundedBox(Vec2 p, Vec2 centre, Vec2 half, float radius) {
    // A larger radius would turn the inner box inside out.
    radius = std::min({radius, half.x, half.y});
    Vec2 q = glm::abs(p - centre) - half + Vec2(radius);
    // The first term counts outside the inner box, the second within it.
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Capsule(Vec2 p, Vec2 a, Vec2 b, float radius) {
    Vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // Equal ends give a disc around `a`.
    float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0;
    return glm::length(p - (a + ab * t)) - radius;
}

float Ellipse(Vec2 p, Vec2 centre, Vec2 half) {
    // The scaled circle's distance divided by its gradient: first order, exact on the outline.
    Vec2 q = (p - centre) / half;
    float k = glm::length(q);
    // The gradient is undefined at the centre; the shorter half axis is the nearest way out.
    if (k == 0) return -std::min(half.x, half.y);
    Vec2 gradient = q / (half * k);
    return (k - 1) / glm::length(gradient);
}

float Polygon(Vec2 p, std::span<const Vec2> corners) {
    const size_t n = corners.size();
    if (n < 3) return 1e9f;
    float nearest = glm::dot(p - corners[0], p - corners[0]);
    // An edge counts only when its ends lie on different sides of p.y, which also keeps horizontal
    // edges out of the division by edge.y.
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        Vec2 edge = corners[j] - corners[i];
        Vec2 w = p - corners[i];
        Vec2 b = w - edge * std::clamp(glm::dot(w, edge) / glm::dot(edge, edge), 0.0f, 1.0f);
        nearest = std::min(nearest, glm::dot(b, b));
        // Crossings of a ray toward +x decide inside or out.
        if ((corners[i].y > p.y) != (corners[j].y > p.y) &&
            p.x < corners[i].x + (p.y - corners[i].y) * edge.x / edge.y)
            inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(nearest);
}

}  // namespace Engine::Sdf
