/*
 * Walks a level's object tree and lists each value that falls outside a fixed range, with the
 * file, the object's path, the field and a sentence for the level's author. Check makes one
 * LimitCheck for the walk; it visits an object's components before its children and sorts them by
 * dynamic_cast to the helper for their kind. The helpers append to one shared problem list, so
 * reports come out in the order of the walk. The level is read through const references and stays
 * as it was.
 */
#include "Flow/LevelLimits.h"

#include <cmath>
#include <iomanip>
#include <sstream>

#include "Control/BasicController.h"
#include "Control/SplineController.h"
#include "Flow/BonusTileGenerator.h"
#include "Models/BasicCollectible.h"
#include "Models/BasicMathDoor.h"
#include "Models/DiamondPlayer.h"
#include "Models/GemReward.h"
#include "Models/Upgrade/CrushUpgrade.h"
#include "Models/Upgrade/CutUpgrade.h"
#include "Models/Upgrade/UpgradeBase.h"
#include "RotateZone.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplinePositioner.h"

namespace Vorel::Flow {

namespace {

using Engine::Component;
using Engine::GameObject;

// A level's sums (score, carats, claim) add up a few hundred of these at most, so
// none of them comes near the 32-bit range.
constexpr int32_t c_maxValue = 1000000;
constexpr double c_maxCoordinate = 100000;  ///< world units from the track's origin
constexpr double c_maxSpeed = 100;          ///< world units per second
constexpr double c_maxSize = 100;           ///< world units, for bands, radii and spacings

// Whole numbers in full (a count of 1000000000, not 1e+09), others as a level's author writes them.
std::string Number(double value) {
    std::ostringstream text;
    // A stream prints 6 significant digits by default, which would turn 1000000 into 1e+06. Below
    // 1e15 a whole number has at most 15 digits, so a precision of 15 shows it in full. NaN and
    // infinity fail this test and print as the stream writes them.
    if (value == std::trunc(value) && std::abs(value) < 1e15) text << std::setprecision(15);
    text << value;
    return text.str();
}

std::string Point(const Engine::Vec3& p) { return "[" + Number(p.x) + ", " + Number(p.y) + ", " + Number(p.z) + "]"; }

class LimitCheck {
public:
    LimitCheck(const std::string& file, std::vector<LevelProblem>& problems) : _file(file), _problems(problems) {}

    void Object(const GameObject& object) {
        for (auto& c : object.Components()) Component(object, *c);
        for (auto& child : object.Children()) Object(*child);
    }

private:
    void Report(const GameObject& object, const std::string& field, std::string text) {
        _problems.push_back({_file, object.Path(), field, std::move(text)});
    }

    /// lo <= value <= hi, a NaN failing too.
    void Within(const GameObject& o, const std::string& field, double value, double lo, double hi,
                const std::string& unit = "") {
        // Asks whether the value is inside rather than outside, because a NaN makes both
        // comparisons false and so falls through to the report. Both ends are allowed: a
        // BurstCount of 10000 passes, 10001 is reported.
        if (value >= lo && value <= hi) return;
        Report(o, field, "must be from " + Number(lo) + " to " + Number(hi) + unit + ", got " + Number(value));
    }
    /// 0 < value <= hi.
    void Positive(const GameObject& o, const std::string& field, double value, double hi, const std::string& unit) {
        // Zero is refused here, unlike in Within with a lower end of 0: a MoveSpeed of 0 is
        // reported while a SteerSpeed of 0 passes.
        if (value > 0 && value <= hi) return;
        Report(o, field, "must be above 0 and at most " + Number(hi) + unit + ", got " + Number(value));
    }

    // The tests are separate ifs and not a chain, so a component that matches several casts gets
    // the checks of each. The method's name hides the class Component inside LimitCheck, which is
    // why the parameter is spelled Engine::Component.
    void Component(const GameObject& o, const Engine::Component& c) {
        const std::string type = c.Type().Name + ".";
        if (auto* spline = dynamic_cast<const Engine::Spline*>(&c)) Path(o, type, *spline);
        if (auto* p = dynamic_cast<const Control::SplineController*>(&c))
            Steering(o, type, p->MoveSpeed, p->SteerSpeed, p->Responsiveness, p->ClampX());
        if (auto* p = dynamic_cast<const Control::BasicController*>(&c))
            Steering(o, type, p->MoveSpeed, p->SteerSpeed, p->Responsiveness, p->ClampX());
        if (auto* p = dynamic_cast<const Engine::SplineFollower*>(&c)) {
            Within(o, type + "StartPercent", p->StartPercent, 0, 1, " (a share of the track)");
            Offset(o, type + "MotionOffset", p->MotionOffset);
        }
        if (auto* p = dynamic_cast<const Engine::SplinePositioner*>(&c)) {
            Within(o, type + "Position", p->Position, 0, 1, " (a share of the track)");
            Offset(o, type + "MotionOffset", p->MotionOffset);
        }
        if (auto* p = dynamic_cast<const BonusTileGenerator*>(&c)) Tiles(o, type, *p);
        if (auto* p = dynamic_cast<const Models::BasicCollectible*>(&c))
            Within(o, type + "Value", p->Value, -c_maxValue, c_maxValue);
        if (auto* p = dynamic_cast<const Models::Upgrade::UpgradeBase*>(&c))
            Within(o, type + "Value", p->Value, -c_maxValue, c_maxValue);
        // Looks at the upper end only; a CutCount below 1 is reported by the validator's cut
        // check. At 36 passes the gem turns 360 / 36 = 10 degrees each time.
        if (auto* p = dynamic_cast<const Models::Upgrade::CutUpgrade*>(&c); p && p->CutCount > 36)
            Report(o, type + "CutCount", "must be at most 36 passes, got " + std::to_string(p->CutCount));
        if (auto* p = dynamic_cast<const Models::Upgrade::CrushUpgrade*>(&c))
            Positive(o, type + "Radius", p->Radius, c_maxSize, " units");
        if (auto* p = dynamic_cast<const Models::DiamondPlayer*>(&c)) Within(o, type + "Carat", p->Carat, 0, 1000, " carats");
        if (auto* p = dynamic_cast<const Models::GemReward*>(&c))
            Within(o, type + "BurstCount", p->BurstCount, 0, 10000, " particles");
        if (auto* p = dynamic_cast<const Models::BasicMathDoor*>(&c)) Door(o, type, *p);
        if (auto* p = dynamic_cast<const RotateZone*>(&c)) Positive(o, type + "Duration", p->Duration, 60, " seconds");
        if (auto* p = dynamic_cast<const Engine::ParticleSystem*>(&c)) Particles(o, type, *p);
        if (auto* p = dynamic_cast<const Engine::MeshFilter*>(&c)) Shape(o, type, *p);
    }

    void Path(const GameObject& o, const std::string& type, const Engine::Spline& spline) {
        const auto& points = spline.Points();
        // The early return also keeps points.front() below from being read on an empty list.
        if (points.size() < 2) {
            Report(o, type + "Points", "a path needs 2 points or more, got " + std::to_string(points.size()));
            return;
        }
        if (points.size() > 10000) {
            Report(o, type + "Points", "a path has at most 10000 points, got " + std::to_string(points.size()));
            return;
        }
        bool onePlace = true;
        for (size_t i = 0; i < points.size(); ++i) {
            const Engine::Vec3& p = points[i];
            // The condition is negated as a whole so that a NaN coordinate, which fails every <=,
            // is reported too.
            if (!(std::abs(p.x) <= c_maxCoordinate && std::abs(p.y) <= c_maxCoordinate &&
                  std::abs(p.z) <= c_maxCoordinate)) {
                Report(o, type + "Points[" + std::to_string(i) + "]",
                       "must lie within " + Number(c_maxCoordinate) + " units of the track's origin, got " + Point(p));
                // One bad point ends the check, so a badly scaled track gives one problem and not
                // thousands.
                return;
            }
            onePlace = onePlace && p == points.front();
        }
        if (onePlace) Report(o, type + "Points", "every point is at one place, so the path has no length");
    }

    void Steering(const GameObject& o, const std::string& type, float move, float steer, float responsiveness,
                  float clampX) {
        Positive(o, type + "MoveSpeed", move, c_maxSpeed, " units per second");
        Within(o, type + "SteerSpeed", steer, 0, c_maxSpeed);
        Within(o, type + "Responsiveness", responsiveness, 0, 1000, " per second");
        Positive(o, type + "_clampX", clampX, c_maxSize, " units");
    }

    void Offset(const GameObject& o, const std::string& field, const Engine::Vec2& offset) {
        // Each axis is judged by itself, so [100, 100] passes though its distance from the track
        // is more than 100. A NaN fails the test and is reported.
        if (std::abs(offset.x) <= c_maxSize && std::abs(offset.y) <= c_maxSize) return;
        Report(o, field, "must lie within " + Number(c_maxSize) + " units of the track, got [" + Number(offset.x) + ", " +
                             Number(offset.y) + "]");
    }

    void Tiles(const GameObject& o, const std::string& type, const BonusTileGenerator& tiles) {
        Within(o, type + "Count", tiles.Count, 0, 1000, " tiles");
        Within(o, type + "Spacing", tiles.Spacing, -c_maxSize, c_maxSize, " units");
        // Within has reported such a Count already; going on could blame ValueIncrement for the
        // same mistake.
        if (tiles.Count < 0 || tiles.Count > 1000) return;
        // Multiplied in 64 bits, since two factors that fit in 32 bits can have a product that
        // does not: 3000000 times 1000 is 3000000000.
        const int64_t last = static_cast<int64_t>(tiles.ValueIncrement) * tiles.Count;
        if (last < -c_maxValue || last > c_maxValue)
            Report(o, type + "ValueIncrement",
                   "the last tile is worth " + std::to_string(last) + " (ValueIncrement times Count); a tile is worth " +
                       std::to_string(-c_maxValue) + " to " + std::to_string(c_maxValue));
    }

    void Door(const GameObject& o, const std::string& type, const Models::BasicMathDoor& door) {
        // Zero lies inside the range below, so a dividing door has to be caught first; for the
        // other operators 0 is accepted.
        if (door.Op == Models::BasicMathDoor::Operator::Div && door.Value == 0) {
            Report(o, type + "Value", "a door that divides needs a value other than 0");
            return;
        }
        Within(o, type + "Value", door.Value, -1000, 1000);
    }

    void Particles(const GameObject& o, const std::string& type, const Engine::ParticleSystem& p) {
        Within(o, type + "MaxParticles", p.MaxParticles, 0, 10000, " particles");
        Within(o, type + "RateOverTime", p.RateOverTime, 0, 10000, " particles per second");
        Positive(o, type + "Duration", p.Duration, 3600, " seconds");
        Positive(o, type + "StartLifetime", p.StartLifetime, 60, " seconds");
    }

    void Shape(const GameObject& o, const std::string& type, const Engine::MeshFilter& filter) {
        // A filter that names no shape is skipped, so whatever its size and segment fields hold
        // goes unreported.
        if (filter.Shape.Empty()) return;
        const Engine::Vec3& size = filter.ShapeSize;
        // A NaN side fails the comparison and so does not fit. However many sides are wrong, the
        // object gets one report that shows all three.
        auto fits = [](float side) { return side > 0 && side <= 1000; };
        if (!fits(size.x) || !fits(size.y) || !fits(size.z))
            Report(o, type + "ShapeSize", "each side must be above 0 and at most 1000 units, got " + Point(size));
        Within(o, type + "ShapeSegments", filter.ShapeSegments, 3, 512);
        Within(o, type + "ShapeRings", filter.ShapeRings, 2, 512);
    }

    // Both members refer to the caller's objects, so a LimitCheck must not outlive them; Check
    // uses it as a temporary within one statement.
    const std::string& _file;
    std::vector<LevelProblem>& _problems;
};

}  // namespace

std::vector<LevelProblem> LevelLimits::Check(const GameObject& root, const std::string& file) {
    std::vector<LevelProblem> problems;
    LimitCheck(file, problems).Object(root);
    return problems;
}

}  // namespace Vorel::Flow
