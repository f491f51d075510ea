/*
 * Turns rects, sprite frames and fills into unindexed triangles, appended to one vertex list in
 * call order. Image picks the path: a partial radial fill goes to Radial, a sprite with borders to
 * Sliced, anything else to a single Quad, with straight fills cut beforehand. Quad and Radial both
 * end in Triangle, which maps the points through toClip and appends the vertices. Nothing is
 * sorted here, so what must appear on top has to be added last.
 */
#include "engine/render/ui/UiMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Engine {

namespace {

constexpr float c_pi = std::numbers::pi_v<float>;

/// The part of `rect` (and of its texture span) a straight fill keeps.
void CutStraight(Rect& rect, Vec2& uvMin, Vec2& uvMax, const UiFill& fill) {
    // Position and texture are cut by the same share, so the sprite is cropped, not squeezed. With
    // x from 0 to 200 and Amount 0.25, origin 1 keeps 150..200 and other origins keep 0..50.
    const int axis = fill.Method == FillMethod::Vertical ? 1 : 0;
    const float a = fill.Amount;
    if (fill.Origin == 1) {
        rect.Min[axis] = rect.Max[axis] - (rect.Max[axis] - rect.Min[axis]) * a;
        uvMin[axis] = uvMax[axis] - (uvMax[axis] - uvMin[axis]) * a;
    } else {
        rect.Max[axis] = rect.Min[axis] + (rect.Max[axis] - rect.Min[axis]) * a;
        uvMax[axis] = uvMin[axis] + (uvMax[axis] - uvMin[axis]) * a;
    }
}

/// The point of the square -1..1 seen from its middle at `angle`.
Vec2 OnSquare(float angle) {
    const Vec2 d{std::cos(angle), std::sin(angle)};
    // Scaling the larger component to 1 puts the point on the square's edge: 45 degrees gives (1,
    // 1), 30 degrees about (1, 0.58). The divisor is never below about 0.7.
    return d / std::max(std::abs(d.x), std::abs(d.y));
}

}  // namespace

void UiMesh::Triangle(const UiAffine& toClip, const Vec2 (&points)[3], const Vec2 (&uvs)[3], Rgba color, Vec4 style) {
    for (int i = 0; i < 3; ++i) _vertices.push_back({toClip.Apply(points[i]), uvs[i], color, style});
}

void UiMesh::Quad(const UiAffine& toClip, const Rect& rect, Vec2 uvMin, Vec2 uvMax, Rgba color, Vec4 style) {
    // Empty or inverted rects add nothing, which lets Sliced pass cells of zero width or height.
    if (rect.Max.x <= rect.Min.x || rect.Max.y <= rect.Min.y) return;
    const Vec2 a = rect.Min, b{rect.Max.x, rect.Min.y}, c = rect.Max, d{rect.Min.x, rect.Max.y};
    const Vec2 ua = uvMin, ub{uvMax.x, uvMin.y}, uc = uvMax, ud{uvMin.x, uvMax.y};
    Triangle(toClip, {a, b, c}, {ua, ub, uc}, color, style);
    Triangle(toClip, {a, c, d}, {ua, uc, ud}, color, style);
}

void UiMesh::Image(const UiAffine& toClip, const Rect& rect, const SpriteFrame& frame, Rgba color, const UiFill& fill) {
    if (fill.Amount <= 0 || color.a <= 0) return;
    const bool whole = fill.Amount >= 1;
    // A partial radial fill ignores the sprite's borders; a full one falls through and is drawn
    // plain or sliced.
    if (!whole && fill.Method == FillMethod::Radial360) return Radial(toClip, rect, frame, color, fill);
    if (frame.Sliced()) {
        // A sliced sprite (a rounded bar) is drawn whole in the share of its rect, so that
        // its rounded end moves with the fill rather than being cut off.
        Rect shown = rect;
        Vec2 unusedMin{0}, unusedMax{1};
        if (!whole) CutStraight(shown, unusedMin, unusedMax, fill);
        return Sliced(toClip, shown, frame, color);
    }
    Rect shown = rect;
    Vec2 uvMin = frame.UvMin, uvMax = frame.UvMax;
    if (!whole) CutStraight(shown, uvMin, uvMax, fill);
    Quad(toClip, shown, uvMin, uvMax, color);
}

void UiMesh::Sliced(const UiAffine& toClip, const Rect& rect, const SpriteFrame& frame, Rgba color) {
    const Vec2 size = rect.Size();
    if (size.x <= 0 || size.y <= 0) return;
    // Borders that do not fit shrink together, so a short bar stays a pill.
    Vec4 border = frame.Border;
    const float fitX = border.x + border.z > size.x ? size.x / (border.x + border.z) : 1;
    const float fitY = border.y + border.w > size.y ? size.y / (border.y + border.w) : 1;
    // One factor for both axes keeps the corners' proportions: side borders of 20 and 20 on a bar
    // 20 wide give 0.5, so each end is 10 wide and the middle column vanishes. BorderUv is not
    // scaled, so the whole corner art still shows, only smaller.
    const float fit = std::min(fitX, fitY);
    border *= fit;
    const Vec2 uvSpan = frame.UvMax - frame.UvMin;
    const std::array<float, 4> xs{rect.Min.x, rect.Min.x + border.x, rect.Max.x - border.z, rect.Max.x};
    const std::array<float, 4> ys{rect.Min.y, rect.Min.y + border.y, rect.Max.y - border.w, rect.Max.y};
    const std::array<float, 4> us{frame.UvMin.x, frame.UvMin.x + frame.BorderUv.x * uvSpan.x,
                                  frame.UvMax.x - frame.BorderUv.z * uvSpan.x, frame.UvMax.x};
    const std::array<float, 4> vs{frame.UvMin.y, frame.UvMin.y + frame.BorderUv.y * uvSpan.y,
                                  frame.UvMax.y - frame.BorderUv.w * uvSpan.y, frame.UvMax.y};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            Quad(toClip, Rect{{xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}}, {us[col], vs[row]},
                 {us[col + 1], vs[row + 1]}, color);
}

void UiMesh::Radial(const UiAffine& toClip, const Rect& rect, const SpriteFrame& frame, Rgba color, const UiFill& fill) {
    const float start = c_pi * 0.5f * float((std::clamp(fill.Origin, 0, 3) + 3) % 4);  // bottom, right, top, left
    const float sweep = 2 * c_pi * fill.Amount;
    const float turn = fill.Clockwise ? -1.0f : 1.0f;
    // The square's corners the sweep passes, in the order it passes them.
    std::vector<float> steps{0};
    // Without a vertex at each passed corner, a triangle would cut straight across it. t is the
    // turn from start to the corner in the fill's direction. Origin 0, clockwise, Amount 0.5
    // starts at 270 degrees and sweeps 180: the corners come at 225, 135, 45 and 315, so 45 and
    // 135 are kept, and steps 0, 45, 135, 180 make three triangles.
    for (int k = 0; k < 4; ++k) {
        const float corner = c_pi * 0.25f + c_pi * 0.5f * float(k);
        float t = std::fmod(turn * (corner - start), 2 * c_pi);
        if (t < 0) t += 2 * c_pi;
        if (t > 0 && t < sweep) steps.push_back(t);
    }
    // The loop meets corners by their angle on the square, not in sweep order, and the pairs below
    // need rising steps.
    std::sort(steps.begin(), steps.end());
    steps.push_back(sweep);
    const Vec2 size = rect.Size();
    const Vec2 uvSpan = frame.UvMax - frame.UvMin;
    auto place = [&](Vec2 square) { return rect.Min + (square * 0.5f + 0.5f) * size; };
    auto uvOf = [&](Vec2 square) { return frame.UvMin + (square * 0.5f + 0.5f) * uvSpan; };
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        const Vec2 a = OnSquare(start + turn * steps[i]), b = OnSquare(start + turn * steps[i + 1]);
        Triangle(toClip, {place({0, 0}), place(a), place(b)}, {uvOf({0, 0}), uvOf(a), uvOf(b)}, color, Vec4(0));
    }
}

}  // namespace Engine
