/*
 * Judges whether the parts of a level fit together well enough to be played to the end, and adds
 * the range problems found by LevelLimits. A LevelCheck first collects the components it needs
 * from the whole tree, then runs its rules over those lists. CheckParts has to come before the
 * other rules, because it picks the controller, gem and bonus stage that they read. Validate gives
 * the problems as records; Check, which Register hands to the asset database, gives them as text
 * lines and passes over trees whose root has no RunnerLevel.
 */
#include "Flow/LevelValidator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <sstream>

#include "ColorConstants.h"
#include "Control/BasicController.h"
#include "Control/IController.h"
#include "Control/SplineController.h"
#include "Flow/BonusBase.h"
#include "Flow/BonusTile.h"
#include "Flow/BonusTileGenerator.h"
#include "Flow/DiamondBonus.h"
#include "Flow/LevelLimits.h"
#include "Flow/RunnerLevel.h"
#include "Models/CaratCollectible.h"
#include "Models/CutPlanes.h"
#include "Models/DiamondPlayer.h"
#include "Models/PlayerBase.h"
#include "Models/Upgrade/AccessoryUpgrade.h"
#include "Models/Upgrade/CutUpgrade.h"
#include "Models/Upgrade/PaintUpgrade.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplinePositioner.h"
#include "engine/template/AssetDatabase.h"

namespace Vorel::Flow {

// Joins the parts with colons and drops the field together with its colon when it is empty: "file:
// path: field: text" or "file: path: text".
std::string LevelProblem::Line() const {
    std::string line = File + ": " + ObjectPath;
    if (!Field.empty()) line += ": " + Field;
    return line + ": " + Text;
}

namespace {

using Engine::Component;
using Engine::GameObject;
using Models::Upgrade::AccessoryType;

// Keeps the stream's default of 6 significant digits, so a float such as 0.1f, widened to double,
// still prints as 0.1.
std::string Number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string ColorName(COLOR color) { return Utility::KeyText(color); }

/// One pass over a level: the components the rules need, in document order.
class LevelCheck {
public:
    // The root counts as switched on whatever its own flag says, because a level may be stored as
    // a switched-off template whose copy is switched on in Init. The work is done in the
    // constructor, so the lists are complete before Run starts.
    LevelCheck(const GameObject& root, const std::string& file) : _root(root), _file(file) { Collect(root, true); }

    std::vector<LevelProblem> Run() {
        CheckParts();
        CheckColours();
        CheckCuts();
        CheckAccessories();
        CheckTiles();
        for (auto& problem : LevelLimits::Check(_root, _file)) _problems.push_back(std::move(problem));
        // A member is not moved out by a plain return, so the move is spelled out to avoid a copy.
        // It leaves the list given away, so Run is meant for one call per LevelCheck.
        return std::move(_problems);
    }

private:
    // Ties a component to the object it sits on, so that a report can name the object even when T
    // is an interface without an Owner(). The pointers lead into the level's tree and own nothing.
    template <class T>
    struct Found {
        T* Item;
        const GameObject* Object;
        bool Active;  ///< switched on within the level: what the level's own look-ups can see
    };

    // Files a component under each list whose type it matches, parents before children, which
    // gives the lists document order. Single relies on that order to pick the first part.
    void Collect(const GameObject& object, bool active) {
        for (auto& c : object.Components()) {
            Component* component = c.get();
            if (auto* p = dynamic_cast<Control::IController*>(component)) _controllers.push_back({p, &object, active});
            if (auto* p = dynamic_cast<Models::PlayerBase*>(component)) _bodies.push_back({p, &object, active});
            if (auto* p = dynamic_cast<BonusBase*>(component)) _bonuses.push_back({p, &object, active});
            if (auto* p = dynamic_cast<Models::Upgrade::CutUpgrade*>(component))
                _cutGates.push_back({p, &object, active});
            if (auto* p = dynamic_cast<Models::Upgrade::PaintUpgrade*>(component))
                _paintGates.push_back({p, &object, active});
            if (auto* p = dynamic_cast<Models::Upgrade::AccessoryUpgrade*>(component))
                _accessoryGates.push_back({p, &object, active});
            if (auto* p = dynamic_cast<Models::CaratCollectible*>(component)) _carats.push_back({p, &object, active});
        }
        // The flag is carried down, so an object that is switched on itself still counts as off
        // below a switched-off parent.
        for (auto& child : object.Children()) Collect(*child, active && child->ActiveSelf());
    }

    void Report(const GameObject& object, std::string field, std::string text) {
        _problems.push_back({_file, object.Path(), std::move(field), std::move(text)});
    }

    /// The first switched-on item, as the level finds its parts; each further one is reported.
    template <class T>
    T* Single(const std::vector<Found<T>>& found, const std::string& what, const std::string& kinds) {
        // With three bodies in a level, the second and the third are each reported and both
        // reports name the first. With none, the problem is put on the root and the result is
        // null, which the later rules have to allow for.
        const Found<T>* first = nullptr;
        for (auto& f : found) {
            if (!f.Active) continue;
            if (!first) {
                first = &f;
                continue;
            }
            Report(*f.Object, TypeName(f.Item),
                   "a second " + what + " in the level; the level only uses the first, " + first->Object->Path());
        }
        if (!first) {
            Report(_root, "RunnerLevel", "the level has no " + what + " (" + kinds + ") on a switched-on object");
            return nullptr;
        }
        return first->Item;
    }

    template <class T>
    static std::string TypeName(T* item) {
        // Casts across from the item's own type, which may be an interface, to the component that
        // carries the type name. An item that is no component gives an empty name.
        auto* component = dynamic_cast<Component*>(item);
        return component ? component->Type().Name : std::string();
    }

    void CheckParts() {
        _controller = Single(_controllers, "controller", "a SplineController or BasicController");
        Models::PlayerBase* body = Single(_bodies, "body", "a PlayerBase such as DiamondPlayer");
        // A body of another PlayerBase kind is accepted as a body but leaves _gem null; the same
        // goes for a bonus stage that is no DiamondBonus. Casting a null result of Single gives
        // null again, so a missing part is not reported twice here.
        _gem = dynamic_cast<Models::DiamondPlayer*>(body);
        _bonus = Single(_bonuses, "bonus stage", "a BasicBonus or DiamondBonus");
        _diamondBonus = dynamic_cast<DiamondBonus*>(_bonus);
    }

    /// Reports `color` if `palette` cannot turn it into a colour.
    void CheckColour(const GameObject& object, const std::string& type, const std::string& colourField, COLOR color,
                     const std::string& paletteField, const ColorConstants* palette, const std::string& whose) {
        // The two failures are put on different fields: a missing palette on the field that should
        // name it, a missing colour on the field that chose the colour.
        if (!palette) {
            Report(object, type + "." + paletteField, "no palette to find " + whose + ColorName(color) + " in");
            return;
        }
        if (palette->Colors.ContainsKey(color)) return;
        std::string name = palette->Path.empty() ? "the palette" : "the palette " + palette->Path;
        Report(object, type + "." + colourField, whose + ColorName(color) + " is not in " + name);
    }

    void CheckColours() {
        const ColorConstants* gemPalette = nullptr;
        if (_gem) {
            gemPalette = _gem->ColorConstants.TryGet();
            CheckColour(_gem->Owner(), "DiamondPlayer", "GemColor", _gem->GemColor, "ColorConstants", gemPalette, "");
        }
        // The Active flag is not asked for here or in the other gate rules, so a gate that starts
        // switched off is judged like the rest.
        for (auto& gate : _paintGates)
            CheckColour(*gate.Object, "PaintUpgrade", "Color", gate.Item->Color, "ColorConstants",
                        gate.Item->ColorConstants.TryGet(), "");
        // The gem is judged against the order's colour, so its palette must know it too; a gem
        // without a palette is reported above.
        if (_diamondBonus && gemPalette)
            CheckColour(_diamondBonus->Owner(), "DiamondBonus", "OrderColor", _diamondBonus->OrderColor, "OrderColor",
                        gemPalette, "the order's colour ");
        for (auto& carat : _carats) {
            // Without a DiamondBonus there is no order colour to look up, so each pickup gets this
            // report in place of the palette check.
            if (!_diamondBonus) {
                Report(*carat.Object, "CaratCollectible",
                       "a carat pickup wears the order's colour, but the level has no DiamondBonus to hold the order");
                continue;
            }
            // Here the order's colour is looked up in the pickup's own palette, which may differ
            // from the gem's, so a colour the gem knows can still be reported.
            CheckColour(*carat.Object, "CaratCollectible", "Colors", _diamondBonus->OrderColor, "Colors",
                        carat.Item->Colors.TryGet(), "the order's colour ");
        }
    }

    void CheckCuts() {
        // Found once for the level, since every cut gate works on the same gem. It stays null when
        // the gem, its model or the CutPlanes component is missing, and each gate is then reported
        // below.
        const Models::CutPlanes* planes = nullptr;
        const GameObject* model = _gem ? _gem->Gem.TryGet() : nullptr;
        if (model) planes = model->GetComponent<Models::CutPlanes>();
        // Maps a cut group's index to the first gate that uses it.
        std::map<int32_t, const GameObject*> servedBy;
        for (auto& gate : _cutGates) {
            const auto& cut = *gate.Item;
            // There is no continue after this report: the count and the index are separate
            // mistakes, and a gate can have both. A count of 0 would make the turn a division by
            // zero.
            if (cut.CutCount < 1)
                Report(*gate.Object, "CutUpgrade.CutCount",
                       "must be 1 or more (the gem turns 360 / CutCount degrees between passes), got " +
                           std::to_string(cut.CutCount));
            const std::string names = "names cut group " + std::to_string(cut.CutIndex);
            if (!planes) {
                Report(*gate.Object, "CutUpgrade.CutIndex",
                       names + (_gem ? ", but the gem has no cut planes" : ", but the level has no gem to cut"));
                continue;
            }
            const int32_t groups = static_cast<int32_t>(planes->CutGroups.size());
            // Has to come before the index is cast to size_t, where a negative one would become
            // huge. With 3 groups, 0 to 2 are accepted.
            if (cut.CutIndex < 0 || cut.CutIndex >= groups) {
                Report(*gate.Object, "CutUpgrade.CutIndex", names + ", but the gem has " + std::to_string(groups));
                continue;
            }
            // The model can be dereferenced here because planes is non-null only when a model was
            // found.
            CheckGroup(*gate.Object, planes->CutGroups[static_cast<size_t>(cut.CutIndex)], names, *model);
            // When the index is present already, emplace changes nothing and returns the existing
            // entry. A third gate on a group is therefore told of the first one, not the second.
            auto [it, fresh] = servedBy.emplace(cut.CutIndex, gate.Object);
            if (!fresh)
                Report(*gate.Object, "CutUpgrade.CutIndex",
                       names + ", which " + it->second->Path() +
                           " cuts already; a cut destroys its group's markers, so a group serves one gate");
        }
    }

    void CheckGroup(const GameObject& gate, const Models::CutGroup& group, const std::string& names,
                    const GameObject& model) {
        const size_t n = group.Planes.size();
        // A group of the wrong size is reported once and its markers are left unmeasured.
        if (n < 1 || n > static_cast<size_t>(Models::CutGroup::c_maxPlanes)) {
            Report(gate, "CutUpgrade.CutIndex",
                   names + ", which holds " + std::to_string(n) + " plane markers; a cut needs 1 to " +
                       std::to_string(Models::CutGroup::c_maxPlanes));
            return;
        }
        for (size_t i = 0; i < n; ++i) {
            const GameObject* marker = group.Planes[i].TryGet();
            if (!marker) {
                Report(gate, "CutUpgrade.CutIndex",
                       names + ", whose plane marker " + std::to_string(i) + " is missing");
                // Goes on to the next marker, so each missing or misplaced one gets a report with
                // its own index.
                continue;
            }
            if (auto why = MissesTheGem(*marker, model))
                Report(gate, "CutUpgrade.CutIndex",
                       names + ", whose plane marker " + std::to_string(i) + " (" + marker->Path() + ") " + *why);
        }
    }

    /// Why the marker's plane takes nothing off the gem's mesh, or nothing when it
    /// cuts into it. The gate cuts when its beam first meets the gem, and with the
    /// lines aligned the beam runs down the plane: a plane beside the gem, or one
    /// that only grazes it, is a cut the player can never make. A gem without a
    /// mesh has nothing to measure.
    static std::optional<std::string> MissesTheGem(const GameObject& marker, const GameObject& model) {
        const auto* filter = model.GetComponent<Engine::MeshFilter>();
        const Engine::Mesh* mesh = filter ? filter->GetMesh() : nullptr;
        // Nothing to measure counts as no problem. The test for an empty list also makes sure that
        // the infinities below are replaced by real distances.
        if (!mesh || mesh->Positions.empty()) return std::nullopt;
        const Engine::Vec3 point = marker.GetTransform().Position(), normal = marker.GetTransform().Up();
        const Engine::Transform& gem = model.GetTransform();
        float least = std::numeric_limits<float>::infinity(), most = -least;
        for (const Engine::Vec3& p : mesh->Positions) {
            // The point is taken to world space first, where the marker's position and up axis are
            // given. The sign of the dot product tells on which side of the plane the point lies.
            const float d = glm::dot(gem.TransformPoint(p) - point, normal);
            least = std::min(least, d);
            most = std::max(most, d);
        }
        // A hair into the mesh is a sliver no one sees: the plane must go a hundredth
        // of the gem's depth along its normal into it from both sides.
        const float margin = 0.01f * (most - least);
        // For a gem from -0.5 to 1.5 the margin is 0.02 and both sides pass. Shifted to lie from
        // -0.01 to 1.99 the margin is the same, but -0.01 is not below -0.02, so the plane only
        // grazes it. A mesh that is flat along the normal has a margin of 0 and never passes.
        if (least < -margin && most > margin) return std::nullopt;
        // To the thousandth, as a level's author sets positions (and no "-0").
        auto rounded = [](float d) { return Number(std::round(d * 1000.0) / 1000.0 + 0.0); };
        return "does not cut into the gem's mesh, which lies from " + rounded(least) + " to " + rounded(most) +
               " along the marker's up axis; the cut would take nothing off and the beam would never meet the gem";
    }

    /// Why the gate does not come before the finish, or nothing when it does.
    std::optional<std::string> AfterFinish(const GameObject& gate) const {
        // What "before the finish" means depends on the controller: with a SplineController it is
        // a share of the track below 1, with a BasicController a smaller z than the finish.
        if (auto* spline = dynamic_cast<Control::SplineController*>(_controller)) {
            auto* follower = spline->Owner().GetComponent<Engine::SplineFollower>();
            const Engine::Spline* track = follower ? follower->Spline.TryGet() : nullptr;
            if (!track) return "cannot be placed before the finish: the body's SplineFollower names no track";
            auto* positioner = gate.GetComponent<Engine::SplinePositioner>();
            // The gate's own Position is used only when its positioner names the very track the
            // runner follows; a gate on another spline is judged by where it stands.
            if (positioner && positioner->Spline.TryGet() == track) {
                if (positioner->Position < 1) return std::nullopt;
                return "stands at the end of the track (SplinePositioner.Position " + Number(positioner->Position) +
                       "), not before it";
            }
            // A gate not placed on the track is where it stands; the runner meets it at its nearest point.
            if (track->Project(gate.GetTransform().Position()) < 1 - 1e-6) return std::nullopt;
            // Reached when the projected share is within a millionth of 1. The slack lets a point
            // that projects to 0.9999995 count as the end, so rounding does not turn the end into
            // a place before it.
            return "its nearest point of the track is the track's end, so the runner never passes it";
        }
        if (dynamic_cast<Control::BasicController*>(_controller)) {
            const GameObject* finish = FindFinish(_root);
            if (!finish) return "cannot be placed before the finish: the level has no object tagged Finish";
            const float z = gate.GetTransform().Position().z;
            const float finishZ = finish->GetTransform().Position().z;
            // A gate level with the finish does not count as before it: at z 50 with the finish at
            // z 50 it is reported.
            if (z < finishZ) return std::nullopt;
            return "stands at z " + Number(z) + ", not before the finish at z " + Number(finishZ);
        }
        return std::nullopt;  // no controller: reported already
    }

    // Searches depth first, starting with the object itself, and returns the first match in
    // document order or null. Switched-off objects are found too.
    static const GameObject* FindFinish(const GameObject& object) {
        if (object.Tag == "Finish") return &object;
        for (auto& child : object.Children())
            if (auto* found = FindFinish(*child)) return found;
        return nullptr;
    }

    void CheckAccessories() {
        for (auto& gate : _accessoryGates) {
            if (auto why = AfterFinish(*gate.Object)) Report(*gate.Object, "AccessoryUpgrade", *why);
            // CheckModel reads _diamondBonus without a test, so this line is its precondition. The
            // placement above is judged either way.
            if (!_diamondBonus) continue;
            CheckModel(*gate.Object, "AccessoryUpgrade.Left", gate.Item->Left);
            CheckModel(*gate.Object, "AccessoryUpgrade.Right", gate.Item->Right);
        }
        if (_diamondBonus && _accessoryGates.empty())
            Report(_diamondBonus->Owner(), "DiamondBonus",
                   "the level has no accessory gate (AccessoryUpgrade) before the finish, so the gem has no accessory "
                   "to be shown on");
    }

    void CheckModel(const GameObject& gate, const std::string& field, AccessoryType accessory) {
        const auto& meshes = _diamondBonus->AccessoryMeshes;
        const std::string offers = "offers " + Utility::KeyText(accessory);
        // A key that is absent and a handle that leads to no object both end as null and share one
        // report.
        const GameObject* model = meshes.ContainsKey(accessory) ? meshes[accessory].TryGet() : nullptr;
        if (!model) {
            Report(gate, field,
                   offers + ", but the bonus stage has no display model for it (DiamondBonus.AccessoryMeshes)");
            return;
        }
        // The gem is seated on a child of the display model, so a model that is found but has no
        // children is still a problem.
        if (model->Children().empty())
            Report(gate, field,
                   offers + ", but its display model " + model->Path() + " has no child to seat the gem on");
    }

    // Compares the length of the tile row with the most carats the gem can reach. Tiles are the
    // ones generators will make plus the ones placed by hand, so a generator with a Count of 10
    // beside 2 hand-placed tiles makes 12.
    void CheckTiles() {
        if (!_diamondBonus) return;
        const GameObject& stage = _diamondBonus->Owner();
        auto generators = stage.GetComponentsInChildren<BonusTileGenerator>(true);
        int64_t tiles = 0;
        // A negative Count adds nothing here, so it cannot hide the tiles of another generator;
        // LevelLimits reports it.
        for (auto* generator : generators) tiles += std::max(generator->Count, 0);
        for (auto* tile : stage.GetComponentsInChildren<BonusTile>(true)) {
            // A tile that a generator uses as its template is a pattern for the row and not a
            // place in it, so it is left out of the sum.
            bool isTemplate = false;
            for (auto* generator : generators)
                if (generator->TileTemplate.TryGet() == &tile->Owner()) isTemplate = true;
            if (!isTemplate) ++tiles;
        }
        const int32_t start = _gem ? _gem->Carat : 0;
        // Counts every carat pickup in the level, switched on or not, and so is the highest number
        // the row has to allow for.
        const int64_t carats = start + static_cast<int64_t>(_carats.size());
        // The row must be longer, not equal: a gem that starts at 1 with 9 pickups reaches 10
        // carats, so 10 tiles are reported and 11 pass.
        if (tiles > carats) return;
        const GameObject& at = generators.empty() ? stage : generators.front()->Owner();
        Report(at, generators.empty() ? "DiamondBonus" : "BonusTileGenerator.Count",
               "the tile row holds " + std::to_string(tiles) + " tiles, but the gem can reach " +
                   std::to_string(carats) + " carats (" + std::to_string(start) + " to start with and " +
                   std::to_string(_carats.size()) + " carat pickups); the row needs a tile past the last carat");
    }

    // Root and file belong to the caller and must live as long as the LevelCheck, which Validate
    // uses within a single expression.
    const GameObject& _root;
    const std::string& _file;
    std::vector<LevelProblem> _problems;

    std::vector<Found<Control::IController>> _controllers;
    std::vector<Found<Models::PlayerBase>> _bodies;
    std::vector<Found<BonusBase>> _bonuses;
    std::vector<Found<Models::Upgrade::CutUpgrade>> _cutGates;
    std::vector<Found<Models::Upgrade::PaintUpgrade>> _paintGates;
    std::vector<Found<Models::Upgrade::AccessoryUpgrade>> _accessoryGates;
    std::vector<Found<Models::CaratCollectible>> _carats;

    // Set by CheckParts and null until then; each can stay null afterwards, so the rules test them
    // before use.
    Control::IController* _controller = nullptr;
    Models::DiamondPlayer* _gem = nullptr;
    BonusBase* _bonus = nullptr;
    DiamondBonus* _diamondBonus = nullptr;
};

}  // namespace

std::vector<LevelProblem> LevelValidator::Validate(const GameObject& root, const std::string& file) {
    return LevelCheck(root, file).Run();
}

std::vector<std::string> LevelValidator::Check(const GameObject& root, const std::string& file) {
    std::vector<std::string> lines;
    // The database may hand over templates that are not levels; without a RunnerLevel on the root
    // they get an empty list, which means no complaint.
    if (!root.GetComponent<RunnerLevel>()) return lines;
    for (auto& problem : Validate(root, file)) lines.push_back(problem.Line());
    return lines;
}

void LevelValidator::Register(Engine::AssetDatabase& assets) { assets.AddTemplateCheck(&LevelValidator::Check); }

}  // namespace Vorel::Flow
