#include "engine/mesh/ExactOrientation.h"

#include <array>
#include <cassert>
#include <cmath>

// The exact sums follow the error-free transformations of floating point (a sum
// or product as its rounded value and the part rounding lost, Dekker's and
// Knuth's): a value is kept as an expansion, doubles of increasing magnitude
// whose bits do not overlap, so that the largest one's sign is the value's. They
// rely on every operation rounding once as written, which is why this file is
// built without fused multiply-adds (engine/CMakeLists.txt).

namespace Engine::ExactOrientation {
namespace {

// An exact value as a sum of up to c_capacity doubles, smallest first, no zeros.
class Expansion {
public:
    static constexpr int c_capacity = 128;

    /// a - b, exactly.
    static Expansion Difference(double a, double b) {
        Expansion e;
        const double x = a - b, bVirtual = a - x, aVirtual = x + bVirtual;
        e.Push((a - aVirtual) + (bVirtual - b));
        e.Push(x);
        return e;
    }

    /// This times `b`, exactly.
    Expansion Scaled(double b) const {
        Expansion h;
        if (_count == 0) return h;
        double q, low;
        TwoProduct(_terms[0], b, q, low);
        h.Push(low);
        for (int i = 1; i < _count; ++i) {
            double high, product;
            TwoProduct(_terms[i], b, high, product);
            double sum;
            TwoSum(q, product, sum, low);
            h.Push(low);
            const double fast = high + sum;
            h.Push(sum - (fast - high));
            q = fast;
        }
        h.Push(q);
        return h;
    }

    /// This times `f`, exactly.
    Expansion Times(const Expansion& f) const {
        Expansion product;
        for (int j = 0; j < f._count; ++j) product.Add(Scaled(f._terms[j]));
        return product;
    }

    /// Adds `f` to this, exactly: each of its terms grown in.
    void Add(const Expansion& f) {
        for (int j = 0; j < f._count; ++j) Grow(f._terms[j]);
    }

    /// This with its sign turned.
    Expansion Negated() const {
        Expansion e = *this;
        for (int i = 0; i < _count; ++i) e._terms[i] = -e._terms[i];
        return e;
    }

    /// The sign of the value: that of its largest term.
    int Sign() const { return _count == 0 ? 0 : (_terms[_count - 1] > 0 ? 1 : -1); }

private:
    static void TwoSum(double a, double b, double& x, double& y) {
        x = a + b;
        const double bVirtual = x - a, aVirtual = x - bVirtual;
        y = (a - aVirtual) + (b - bVirtual);
    }
    // Splits a into two halves of 26 bits each whose sum is a.
    static void Split(double a, double& high, double& low) {
        constexpr double c_splitter = 134217729.0;  // 2^27 + 1
        const double c = c_splitter * a, big = c - a;
        high = c - big;
        low = a - high;
    }
    static void TwoProduct(double a, double b, double& x, double& y) {
        x = a * b;
        double aHigh, aLow, bHigh, bLow;
        Split(a, aHigh, aLow);
        Split(b, bHigh, bLow);
        const double error = ((x - aHigh * bHigh) - aLow * bHigh) - aHigh * bLow;
        y = aLow * bLow - error;
    }

    // Adds b, in place: each term's sum with the running total leaves its
    // rounding behind, at a place no later than the term's own.
    void Grow(double b) {
        double q = b;
        int kept = 0;
        for (int i = 0; i < _count; ++i) {
            double sum, low;
            TwoSum(q, _terms[i], sum, low);
            q = sum;
            if (low != 0) _terms[kept++] = low;
        }
        _count = kept;
        Push(q);
    }
    void Push(double term) {
        if (term == 0) return;
        assert(_count < c_capacity && "an orientation's expansion outgrew its room");
        _terms[_count++] = term;
    }

    std::array<double, c_capacity> _terms{};
    int _count = 0;
};

// The sign of `value` where its error is within `bound`; 2 where it is not.
int SureSign(double value, double bound) {
    if (value > bound) return 1;
    if (value < -bound) return -1;
    return 2;
}

constexpr double c_epsilon = 0x1p-53;  // half a unit in the last place of 1

}  // namespace

int Turn(const glm::dvec2& a, const glm::dvec2& b, const glm::dvec2& c) {
    const double left = (a.x - c.x) * (b.y - c.y), right = (a.y - c.y) * (b.x - c.x);
    // Shewchuk's bound on the error of the plain sum for this form.
    const int sure = SureSign(left - right, (3 + 16 * c_epsilon) * c_epsilon * (std::abs(left) + std::abs(right)));
    if (sure != 2) return sure;
    Expansion exact = Expansion::Difference(a.x, c.x).Times(Expansion::Difference(b.y, c.y));
    exact.Add(Expansion::Difference(a.y, c.y).Times(Expansion::Difference(b.x, c.x)).Negated());
    return exact.Sign();
}

int TurnAbout(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& axis) {
    const glm::dvec3 u = glm::dvec3(b) - glm::dvec3(a), v = glm::dvec3(c) - glm::dvec3(a), n(axis);
    const double xy = u.x * v.y, yx = u.y * v.x, yz = u.y * v.z, zy = u.z * v.y, zx = u.z * v.x, xz = u.x * v.z;
    const double value = n.x * (yz - zy) + n.y * (zx - xz) + n.z * (xy - yx);
    // Each difference rounds once, each product and the three terms' sum add a
    // rounding each: seven in all over the sum of the magnitudes, bounded by eight.
    const double magnitudes = std::abs(n.x) * (std::abs(yz) + std::abs(zy)) + std::abs(n.y) * (std::abs(zx) + std::abs(xz)) +
                              std::abs(n.z) * (std::abs(xy) + std::abs(yx));
    const int sure = SureSign(value, 8 * c_epsilon * (1 + 16 * c_epsilon) * magnitudes);
    if (sure != 2) return sure;
    const Expansion ux = Expansion::Difference(b.x, a.x), uy = Expansion::Difference(b.y, a.y),
                    uz = Expansion::Difference(b.z, a.z), vx = Expansion::Difference(c.x, a.x),
                    vy = Expansion::Difference(c.y, a.y), vz = Expansion::Difference(c.z, a.z);
    auto cross = [](const Expansion& p, const Expansion& q, const Expansion& r, const Expansion& s) {
        Expansion e = p.Times(q);
        e.Add(r.Times(s).Negated());
        return e;
    };
    Expansion exact = cross(uy, vz, uz, vy).Scaled(n.x);
    exact.Add(cross(uz, vx, ux, vz).Scaled(n.y));
    exact.Add(cross(ux, vy, uy, vx).Scaled(n.z));
    return exact.Sign();
}

bool OnOneLine(const Vec3& a, const Vec3& b, const Vec3& c) {
    // The cross product is zero when each of its parts is: the turns seen along the three axes.
    return Turn({a.y, a.z}, {b.y, b.z}, {c.y, c.z}) == 0 && Turn({a.z, a.x}, {b.z, b.x}, {c.z, c.x}) == 0 &&
           Turn({a.x, a.y}, {b.x, b.y}, {c.x, c.y}) == 0;
}

}  // namespace Engine::ExactOrientation
