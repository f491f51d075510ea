/*
 * Paints the UI's sprites from distance functions and gathers them in one atlas. The catalogue
 * pairs each name with a painter; Paint runs each painter on a cell of its own, finishes the cell
 * and adds it, and Atlas does so once and keeps the result. Painters work from the back forward,
 * shadow and rim before body and highlights, so the order of their calls matters. The order
 * sprites are built up from a card, a gift and a gem, the gift telling where its gem goes.
 */
#include "engine/render/ui/SpriteArt.h"

#include <cmath>
#include <functional>
#include <numbers>

#include "engine/render/ui/SdfShapes.h"
#include "engine/render/ui/SpriteCell.h"

namespace Engine::SpriteArt {

namespace {

using Shape = SpriteCell::Shape;
using Outline = std::vector<Vec2>;

constexpr float c_pi = std::numbers::pi_v<float>;
/// Canvas units per sprite pixel at a sliced sprite's border: a 128 pixel panel's
/// rounded corner is about 40 canvas units across on a 1080 unit wide screen.
constexpr float c_unitsPerPixel = 1.5f;

constexpr Rgba Hex(uint32_t rgb, float a = 1) {
    return {float((rgb >> 16) & 255) / 255, float((rgb >> 8) & 255) / 255, float(rgb & 255) / 255, a};
}

const Rgba c_white = Hex(0xffffff);
const Rgba c_goldLow = Hex(0xf29d00), c_goldHigh = Hex(0xffdb4d), c_goldRim = Hex(0xb86e00);
const Rgba c_gemLow = Hex(0x4aa8ff), c_gemHigh = Hex(0xd2f3ff), c_gemRim = Hex(0x2a6fc9);
const Rgba c_dark = Hex(0x433c5e), c_darkRim = Hex(0x2c2742);
const Rgba c_outline = Hex(0x3a3350);

// ---- shape helpers ----------------------------------------------------------------------

/// `shape` drawn `scale` times its size with its middle at `centre`.
Shape Placed(Shape shape, Vec2 centre, float scale) {
    // The point is taken back into the shape's own space and the distance scaled up again, so that
    // it stays in cell units. For a disc of radius 0.1 at scale 2, a point 0.3 from the centre
    // maps to 0.15, which is 0.05 outside, and gives 0.1: right for a disc of radius 0.2. `scale`
    // must not be 0.
    return [shape = std::move(shape), centre, scale](Vec2 p) { return shape((p - centre) / scale) * scale; };
}

// The function owns its corners, since Sdf::Polygon only views them and the shape outlives this
// call.
Shape PolygonShape(Outline corners) {
    return [corners = std::move(corners)](Vec2 p) { return Sdf::Polygon(p, corners); };
}

// Lowering the distance moves the outline outward: a point 0.03 outside a shape grown by 0.035 is
// at -0.005, just inside. The painters draw rims this way, as a grown copy beneath the shape.
Shape Grown(Shape shape, float by) {
    return [shape = std::move(shape), by](Vec2 p) { return shape(p) - by; };
}

// The band straddles the outline, so it is twice `halfWidth` across.
Shape Ring(Shape shape, float halfWidth) {
    return [shape = std::move(shape), halfWidth](Vec2 p) { return Sdf::Band(shape(p), halfWidth); };
}

/// `n` corners on a circle of `radius`, the first at `startDegrees`.
Outline Regular(int n, float radius, float startDegrees, Vec2 centre = {0, 0}) {
    // The first corner is not repeated at the end, because Sdf::Polygon joins the last corner to
    // the first. Four corners starting at 45 degrees make an upright square, and starting at 90
    // one that stands on its point.
    Outline out;
    for (int i = 0; i < n; ++i) {
        const float a = (startDegrees + 360.0f * float(i) / float(n)) * c_pi / 180;
        out.push_back(centre + radius * Vec2(std::cos(a), std::sin(a)));
    }
    return out;
}

// Corners alternate between the two radii, beginning with an outer tip at the top. Five points
// make ten corners, 36 degrees apart.
Outline Star(int points, float outer, float inner, Vec2 centre = {0, 0}) {
    Outline out;
    for (int i = 0; i < points * 2; ++i) {
        const float a = c_pi * 0.5f + c_pi * float(i) / float(points);
        out.push_back(centre + (i % 2 ? inner : outer) * Vec2(std::cos(a), std::sin(a)));
    }
    return out;
}

Outline Scaled(const Outline& outline, float by, Vec2 about = {0, 0}) {
    Outline out;
    for (Vec2 p : outline) out.push_back(about + (p - about) * by);
    return out;
}

// The mean of the corners, not of the area, so closely spaced corners pull it toward them. The
// outline must not be empty, as its size is the divisor.
Vec2 Middle(const Outline& outline) {
    Vec2 sum(0);
    for (Vec2 p : outline) sum += p;
    return sum / float(outline.size());
}

// ---- the gem cuts, seen from above -----------------------------------------------------

/// A cut's outline in a box of about -0.7..0.7.
Outline CutOutline(const std::string& cut) {
    if (cut == "square") return Regular(4, 0.78f, 45);
    // Lowered by 0.1 so that it sits nearer the cell's middle: the tip is at 0.66 and the base at
    // -0.48, instead of 0.76 and -0.38.
    if (cut == "tri") return Regular(3, 0.76f, 90, {0, -0.1f});
    if (cut == "baguette") return {{-0.34f, -0.7f}, {0.34f, -0.7f}, {0.34f, 0.7f}, {-0.34f, 0.7f}};
    if (cut == "octa") return Regular(8, 0.72f, 22.5f);
    if (cut == "asscher") {
        // `h` is half the side and `c` how much of each side a cut corner takes, so the bottom
        // edge runs from -0.38 to 0.38.
        const float h = 0.62f, c = 0.24f;
        return {{-h + c, -h}, {h - c, -h}, {h, -h + c}, {h, h - c}, {h - c, h}, {-h + c, h}, {-h, h - c}, {-h, -h + c}};
    }
    Outline out;
    if (cut == "marquise") {
        // Two circle arcs meeting at points top and bottom.
        const float r = 0.82f, d = 0.5f, top = std::sqrt(r * r - d * d);
        // The angle at which an arc meets the vertical axis, about 52 degrees here. The circles'
        // centres lie 0.5 to either side, so the cut is 0.32 wide each way and its points are at
        // about 0.65 up and down.
        const float reach = std::atan2(top, d);
        for (int i = 0; i <= 10; ++i) {
            const float a = -reach + 2 * reach * float(i) / 10;
            out.push_back(Vec2(-d, 0) + r * Vec2(std::cos(a), std::sin(a)));
        }
        // Leaves out both ends, which the first arc has already added. Repeating them would give
        // Sdf::Polygon edges of almost no length, and it divides by an edge's squared length. The
        // whole outline has 11 + 9 = 20 corners.
        for (int i = 1; i < 10; ++i) {
            const float a = c_pi - reach + 2 * reach * float(i) / 10;
            out.push_back(Vec2(d, 0) + r * Vec2(std::cos(a), std::sin(a)));
        }
        return out;
    }
    if (cut == "pear") {
        // A round bottom drawn to a point at the top.
        const Vec2 centre{0, -0.22f};
        const float r = 0.46f, apex = 0.72f;
        // The angle at the centre between the way to the apex and the point where a straight side
        // touches the circle: cos = 0.46 / 0.94, about 61 degrees. Starting and ending the arc
        // there lets the sides leave it without a kink; the arc covers the remaining 239 degrees
        // or so.
        const float tangent = std::acos(r / (apex - centre.y));
        for (int i = 0; i <= 16; ++i) {
            const float a = c_pi * 0.5f + tangent + (2 * c_pi - 2 * tangent) * float(i) / 16;
            out.push_back(centre + r * Vec2(std::cos(a), std::sin(a)));
        }
        // The closing edge from the apex back to the arc's first point is the pear's second side.
        out.push_back({0, apex});
        return out;
    }
    return Regular(8, 0.7f, 22.5f);  // a round brilliant for anything else
}

/// A gem of `outline`: a soft shadow, the body, a lighter table, facet lines and a glint.
void PaintGem(SpriteCell& cell, const Outline& outline, bool dark, Vec2 centre = {0, 0}, float scale = 1) {
    // Scaled about the origin before it is moved, so `scale` does not affect where `centre` puts
    // the gem.
    const Outline placed = Scaled(outline, scale);
    Outline moved;
    for (Vec2 p : placed) moved.push_back(p + centre);
    const Shape body = PolygonShape(moved);
    const Vec2 middle = Middle(moved);
    // A shrunken copy with the corners in the same order, so that corner i of the table belongs to
    // corner i of the outline when the facets are drawn.
    const Outline table = Scaled(moved, 0.48f, middle);
    if (!dark) cell.Shadow(body, {0, -0.05f * scale}, 0.06f * scale, 0.3f);
    const Rgba rim = dark ? c_darkRim : c_gemRim;
    // Painted before the body, which then leaves only a thin border of it showing.
    cell.Fill(Grown(body, 0.035f * scale), rim);
    if (dark) {
        cell.Fill(body, c_dark);
        cell.Fill(PolygonShape(table), Hex(0x544b74));
    } else {
        cell.Fill(body, VerticalGradient(c_gemLow, c_gemHigh));
        cell.Fill(PolygonShape(table), Hex(0xffffff), 0.35f);
    }
    // Facets: from the corners (a few of them on a round outline) to the table's.
    const size_t step = moved.size() > 8 ? moved.size() / 8 : 1;
    const Rgba line = dark ? Hex(0x6a6090) : Hex(0xffffff);
    // Stops thinning below a scale of 0.6, so that a small gem in a gift keeps visible facets.
    const float lineWidth = 0.014f * std::max(scale, 0.6f);
    // Outlines of up to 8 corners get a line at each. The marquise's 20 corners give a step of 2
    // and 10 lines, the pear's 18 also a step of 2 and 9 lines.
    for (size_t i = 0; i < moved.size(); i += step) {
        const Vec2 a = moved[i], b = table[i];
        cell.Fill([a, b, lineWidth](Vec2 p) { return Sdf::Capsule(p, a, b, lineWidth); }, line, dark ? 0.8f : 0.55f);
    }
    cell.Fill(Ring(PolygonShape(table), lineWidth), line, dark ? 0.8f : 0.6f);
    if (!dark) {
        // Set up and to the left of the middle by an offset that shrinks with the gem.
        const Shape glint = PolygonShape(Star(4, 0.16f * scale, 0.04f * scale, middle + Vec2(-0.22f, 0.2f) * scale));
        cell.Fill(glint, c_white, 0.9f);
    }
}

// ---- the gifts -----------------------------------------------------------------------------

/// Where a gift holds its gem, in the gift's own units, and how large the gem is there.
struct Mount {
    Vec2 At;
    float Scale;
};

// Paints the metal only and returns the mount without applying `centre` or `scale`; the caller has
// to apply both and paint the gem afterwards, so that it lies over the metal.
Mount PaintGift(SpriteCell& cell, const std::string& gift, Vec2 centre, float scale) {
    auto at = [&](Vec2 p) { return centre + p * scale; };
    const auto gold = VerticalGradient(c_goldLow, c_goldHigh);
    if (gift == "necklace") {
        // A chain hanging in a curve, beads along it, the pendant's clasp at the bottom.
        const Vec2 hub = at({0, 0.55f});
        const float radius = 0.78f * scale;
        const Shape chain = [hub, radius, scale](Vec2 p) {
            const float arc = Sdf::Band(Sdf::Circle(p, hub, radius), 0.03f * scale);
            // p.y - hub.y is negative below the hub, so the intersection keeps only the lower half
            // of the circle.
            return Sdf::Intersect(arc, p.y - hub.y);
        };
        cell.Fill(Grown(chain, 0.025f * scale), c_goldRim);
        cell.Fill(chain, gold);
        // Beads 1 to 7 sit at 202.5 to 337.5 degrees, leaving the chain's two ends bare; bead 4 is
        // at the very bottom.
        for (int i = 1; i < 8; ++i) {
            const float a = c_pi + c_pi * float(i) / 8;
            const Vec2 bead = hub + radius * Vec2(std::cos(a), std::sin(a));
            cell.Fill([bead, scale](Vec2 p) { return Sdf::Circle(p, bead, 0.06f * scale); }, c_goldRim);
            cell.Fill([bead, scale](Vec2 p) { return Sdf::Circle(p, bead, 0.042f * scale); }, c_goldHigh);
        }
        // The chain's lowest point is 0.55 - 0.78 = -0.23, so the gem hangs with its middle 0.15
        // below it.
        return {{0, -0.38f}, 0.42f};
    }
    if (gift == "bracelet") {
        // A wide, flat band of links, seen from above and in front.
        const Vec2 mid = at({0, -0.05f});
        const Vec2 half = Vec2(0.74f, 0.36f) * scale;
        const Shape band = [mid, half, scale](Vec2 p) { return Sdf::Band(Sdf::Ellipse(p, mid, half), 0.11f * scale); };
        cell.Shadow(band, {0, -0.05f * scale}, 0.05f * scale, 0.25f);
        cell.Fill(Grown(band, 0.025f * scale), c_goldRim);
        cell.Fill(band, gold);
        for (int i = 0; i < 14; ++i) {
            // The half step keeps the dividing lines off the band's far left and right ends; they
            // are 360 / 14, about 25.7 degrees, apart.
            const float a = 2 * c_pi * (float(i) + 0.5f) / 14;
            const Vec2 dir{std::cos(a), std::sin(a)};
            // Reaches 0.1 to either side of the ellipse, just short of the band's half width of
            // 0.11, so the lines stay on the gold.
            const Vec2 inner = mid + dir * (half - Vec2(0.1f * scale)), outer = mid + dir * (half + Vec2(0.1f * scale));
            cell.Fill([inner, outer, scale](Vec2 p) { return Sdf::Capsule(p, inner, outer, 0.012f * scale); }, c_goldRim, 0.8f);
        }
        // A bright line along the band, as light on polished metal.
        cell.Fill([mid, half, scale](Vec2 p) { return Sdf::Band(Sdf::Ellipse(p, mid + Vec2(0, 0.03f * scale), half), 0.02f * scale); },
                  c_white, 0.45f);
        return {{0, -0.47f}, 0.4f};
    }
    // A ring: a band seen a little from above, the gem set on top.
    const Vec2 mid = at({0, -0.22f});
    const Vec2 half = Vec2(0.52f, 0.46f) * scale;
    const Shape band = [mid, half, scale](Vec2 p) { return Sdf::Band(Sdf::Ellipse(p, mid, half), 0.075f * scale); };
    cell.Shadow(band, {0, -0.05f * scale}, 0.05f * scale, 0.25f);
    cell.Fill(Grown(band, 0.025f * scale), c_goldRim);
    cell.Fill(band, gold);
    cell.Fill([mid, half, scale](Vec2 p) { return Sdf::Band(Sdf::Ellipse(p, mid + Vec2(0, 0.02f * scale), half), 0.018f * scale); },
              c_white, 0.45f);
    // The ellipse's top is at -0.22 + 0.46 = 0.24, so a gem with its middle at 0.36 overlaps the
    // band and looks seated on it.
    return {{0, 0.36f}, 0.44f};
}

// ---- the screens' pieces ----------------------------------------------------------------

/// A thumb sized pill with a darker lip below it, a light top and a soft shadow.
void PaintButton(SpriteCell& cell, Rgba low, Rgba high, Rgba lip, float shadow = 0.35f) {
    const Vec2 half{0.86f, 0.5f};
    const float radius = 0.42f;
    // The face spans -0.42 to 0.58 in height and the base, of the same size, -0.54 to 0.46. The
    // strip of 0.12 left uncovered below the face is the lip.
    const Shape face = [half, radius](Vec2 p) { return Sdf::RoundedBox(p, {0, 0.08f}, half, radius); };
    const Shape base = [half, radius](Vec2 p) { return Sdf::RoundedBox(p, {0, -0.04f}, half, radius); };
    // Passing 0 leaves the shadow out, as the translucent plain button does.
    if (shadow > 0) cell.Shadow(base, {0, -0.08f}, 0.1f, shadow);
    cell.Fill(base, lip);
    cell.Fill(face, VerticalGradient(low, high));
    // The gloss along the top, inside the face.
    cell.Fill([](Vec2 p) { return Sdf::RoundedBox(p, {0, 0.38f}, {0.74f, 0.12f}, 0.12f); }, c_white, 0.22f);
}

void PaintPanel(SpriteCell& cell) {
    // Spans -0.77 to 0.83 in height: it sits slightly high to leave room in the cell for the
    // shadow below.
    const Shape box = [](Vec2 p) { return Sdf::RoundedBox(p, {0, 0.03f}, {0.8f, 0.8f}, 0.36f); };
    cell.Shadow(box, {0, -0.07f}, 0.1f, 0.3f);
    cell.Fill(box, c_white);
}

void PaintCoin(SpriteCell& cell) {
    const Shape disc = [](Vec2 p) { return Sdf::Circle(p, {0, 0}, 0.86f); };
    cell.Shadow(disc, {0, -0.06f}, 0.06f, 0.3f);
    cell.Fill(disc, c_goldRim);
    // Raised by 0.02 within the rim, which makes the rim 0.06 thick at the top and 0.10 at the
    // bottom.
    cell.Fill([](Vec2 p) { return Sdf::Circle(p, {0, 0.02f}, 0.78f); }, VerticalGradient(c_goldLow, c_goldHigh));
    cell.Fill([](Vec2 p) { return Sdf::Band(Sdf::Circle(p, {0, 0.02f}, 0.58f), 0.035f); }, c_goldRim, 0.6f);
    const Shape star = PolygonShape(Star(5, 0.42f, 0.18f, {0, 0.02f}));
    // At scale 1 Placed only moves the star, here down by 0.025, so a dark edge shows beneath the
    // bright one painted next.
    cell.Fill(Placed(star, {0, -0.025f}, 1), c_goldRim, 0.7f);
    cell.Fill(star, Hex(0xfff1a8));
}

void PaintStarBadge(SpriteCell& cell) {
    const Shape star = PolygonShape(Star(5, 0.92f, 0.44f, {0, 0.02f}));
    cell.Shadow(star, {0, -0.06f}, 0.06f, 0.3f);
    cell.Fill(Grown(star, 0.05f), c_goldRim);
    cell.Fill(star, VerticalGradient(c_goldLow, c_goldHigh));
    // Four corners starting at 90 degrees make a gem standing on its point. Its reach of 0.3 stays
    // within the star's inner radius of 0.44.
    PaintGem(cell, Regular(4, 0.3f, 90), false, {0, 0.02f}, 1);
}

void PaintHand(SpriteCell& cell) {
    // A cartoon hand pointing up: the index finger out, the others curled, the thumb aside.
    const Shape hand = [](Vec2 p) {
        // Palm, fingers and thumb become one distance, so the shadow and the outline go around the
        // whole hand rather than around each part. Each capsule starts in the palm or at its edge,
        // which leaves no gap between them.
        float d = Sdf::RoundedBox(p, {0.08f, -0.42f}, {0.34f, 0.3f}, 0.22f);
        d = Sdf::Union(d, Sdf::Capsule(p, {-0.1f, -0.2f}, {-0.1f, 0.62f}, 0.13f));
        d = Sdf::Union(d, Sdf::Capsule(p, {0.09f, -0.2f}, {0.09f, 0.08f}, 0.12f));
        d = Sdf::Union(d, Sdf::Capsule(p, {0.26f, -0.24f}, {0.26f, 0.0f}, 0.11f));
        d = Sdf::Union(d, Sdf::Capsule(p, {0.4f, -0.3f}, {0.4f, -0.1f}, 0.1f));
        d = Sdf::Union(d, Sdf::Capsule(p, {-0.26f, -0.52f}, {-0.46f, -0.2f}, 0.11f));
        return d;
    };
    cell.Shadow(hand, {0.04f, -0.06f}, 0.06f, 0.3f);
    cell.Fill(Grown(hand, 0.045f), c_outline);
    cell.Fill(hand, c_white);
    // The curled fingers' lines.
    for (float x : {0.0f, 0.18f, 0.33f})
        cell.Fill([x](Vec2 p) { return Sdf::Capsule(p, {x, -0.16f}, {x, -0.02f}, 0.012f); }, c_outline, 0.7f);
}

// The shape is 1.2 wide at the bottom and 0.2 at the top in the square cell; a tall, narrow rect
// slims both alike.
void PaintPointer(SpriteCell& cell) {
    // The claim dial's needle, drawn stretched into a tall rect: broad at the hub, a fine tip.
    cell.Fill(PolygonShape({{-0.6f, -0.98f}, {0.6f, -0.98f}, {0.1f, 0.96f}, {-0.1f, 0.96f}}), c_white);
}

void PaintNode(SpriteCell& cell, Rgba low, Rgba high, Rgba ring) {
    const Shape disc = [](Vec2 p) { return Sdf::Circle(p, {0, 0}, 0.8f); };
    cell.Shadow(disc, {0, -0.06f}, 0.07f, 0.3f);
    // Reaches a radius of 0.9, so the ring shows 0.1 wide around the disc.
    cell.Fill(Grown(disc, 0.1f), ring);
    cell.Fill(disc, VerticalGradient(low, high));
}

// The backdrop of the order sprites, which has to be painted before the gift and the gem.
void PaintCard(SpriteCell& cell) {
    const Shape disc = [](Vec2 p) { return Sdf::Circle(p, {0, 0}, 0.9f); };
    cell.Shadow(disc, {0, -0.05f}, 0.06f, 0.3f);
    cell.Fill(disc, VerticalGradient(Hex(0xeee9fb), c_white));
}

// A constant distance of -1 counts as inside everywhere, so the first fill covers the whole cell.
void PaintSplash(SpriteCell& cell) {
    // Light from above and a gentle glow in the middle; the image's colour tints it.
    cell.Fill([](Vec2) { return -1.0f; }, VerticalGradient(Hex(0x8c8c8c), c_white));
    // Lies under the wider, fainter disc as well, so the glow fades outward in two steps.
    cell.Fill([](Vec2 p) { return Sdf::Circle(p, {0, 0.1f}, 0.2f); }, c_white, 0.25f);
    cell.Fill([](Vec2 p) { return Sdf::Circle(p, {0, 0.1f}, 0.55f); }, c_white, 0.12f);
}

// ---- the catalogue --------------------------------------------------------------------------

struct Entry {
    std::string Name;
    std::function<void(SpriteCell&)> Paint;
    // The border handed to the atlas for a sliced sprite; entries that give none keep 0.
    float BorderPixels = 0;
};

// Lists 16 fixed sprites, two for each cut, one for each gift and one for each pair of them: 16 +
// 14 + 3 + 21 = 54. A new cut adds 5 and a new gift 8, and the atlas has to have room for them
// all. The painters run after this returns, so their lambdas capture by value.
std::vector<Entry> Catalogue() {
    std::vector<Entry> entries = {
        {"circle", [](SpriteCell& c) { c.Fill([](Vec2 p) { return Sdf::Circle(p, {0, 0}, 0.96f); }, c_white); }},
        {"star", [](SpriteCell& c) { c.Fill(PolygonShape(Star(5, 0.95f, 0.42f, {0, 0.04f})), c_white); }},
        {"panel", PaintPanel, 44},
        {"hand", PaintHand},
        {"pointer", PaintPointer},
        {"coin", PaintCoin},
        {"diamond_badge", PaintStarBadge},
        {"button", [](SpriteCell& c) { PaintButton(c, Hex(0x1fb35e), Hex(0x5be894), Hex(0x128548)); }, 56},
        {"button_ad", [](SpriteCell& c) { PaintButton(c, Hex(0xff7417), Hex(0xffc046), Hex(0xc85400)); }, 56},
        {"button_plain", [](SpriteCell& c) { PaintButton(c, Hex(0x000000, 0.32f), Hex(0x000000, 0.22f), Hex(0x000000, 0.2f), 0); }, 56},
        {"node_pending", [](SpriteCell& c) { PaintNode(c, Hex(0xf1eefa), c_white, Hex(0xcfc6ea)); }},
        {"node_active", [](SpriteCell& c) { PaintNode(c, Hex(0xff4f9a), Hex(0xff9ccc), c_white); }},
        {"node_passed", [](SpriteCell& c) { PaintNode(c, Hex(0x1fb35e), Hex(0x6ae89f), c_white); }},
        {"node_bar", [](SpriteCell& c) { c.Fill([](Vec2 p) { return Sdf::RoundedBox(p, {0, 0}, {0.94f, 0.9f}, 0.9f); }, c_white, 0.92f); }, 62},
        {"order", [](SpriteCell& c) { PaintCard(c); PaintGem(c, CutOutline(""), false, {0, 0}, 0.75f); }},
        {"splash", PaintSplash},
    };
    for (const std::string& cut : CutNames()) {
        const Outline outline = CutOutline(cut);
        entries.push_back({"cuts/" + cut, [outline](SpriteCell& c) { PaintGem(c, outline, false); }});
        entries.push_back({"cuts/" + cut + "_dark", [outline](SpriteCell& c) { PaintGem(c, outline, true); }});
    }
    for (const std::string& gift : GiftNames())
        entries.push_back({"gifts/" + gift, [gift](SpriteCell& c) {
                               const Mount mount = PaintGift(c, gift, {0, 0}, 1);
                               // The mount can be used as it is, because the gift was painted
                               // around the origin at scale 1.
                               PaintGem(c, CutOutline(""), false, mount.At, mount.Scale);
                           }});
    for (const std::string& cut : CutNames())
        for (const std::string& gift : GiftNames()) {
            const Outline outline = CutOutline(cut);
            entries.push_back({"order_" + cut + "_" + gift, [outline, gift](SpriteCell& c) {
                                   PaintCard(c);
                                   const Vec2 centre{0, -0.02f};
                                   const float scale = 0.72f;
                                   const Mount mount = PaintGift(c, gift, centre, scale);
                                   // The mount is in the gift's units, so it takes the gift's
                                   // scale and centre. For a ring the gem lands at 0.36 * 0.72 -
                                   // 0.02, about 0.24, with a scale of 0.44 * 0.72 * 1.15, about
                                   // 0.36; the last factor makes it 15% larger than the gift alone
                                   // would.
                                   PaintGem(c, outline, false, centre + mount.At * scale, mount.Scale * scale * 1.15f);
                               }});
        }
    return entries;
}

}  // namespace

const std::vector<std::string>& CutNames() {
    // Each name has to match a test in CutOutline, since an unknown one silently gets the round
    // outline. The names also become part of the sprites' names.
    static const std::vector<std::string> names{"square", "tri", "baguette", "octa", "asscher", "marquise", "pear"};
    return names;
}

const std::vector<std::string>& GiftNames() {
    // "ring" has no test of its own in PaintGift but is what it falls through to, so a misspelt
    // gift would be painted as a ring.
    static const std::vector<std::string> names{"ring", "necklace", "bracelet"};
    return names;
}

SpriteAtlas Paint() {
    SpriteAtlas atlas(c_atlasSide, c_cellSize);
    for (const Entry& entry : Catalogue()) {
        // A new cell for each entry, so that nothing of the previous sprite is left in it.
        SpriteCell cell(c_cellSize);
        entry.Paint(cell);
        // Comes after the last fill and before the atlas takes the cell.
        cell.Finish();
        atlas.Add(entry.Name, cell, entry.BorderPixels, c_unitsPerPixel);
    }
    return atlas;
}

const SpriteAtlas& Atlas() {
    // The first call paints the whole catalogue and so bears all the cost; other threads calling
    // meanwhile wait for it. The reference stays valid until the program's statics are destroyed.
    static const SpriteAtlas atlas = Paint();
    return atlas;
}

}  // namespace Engine::SpriteArt
