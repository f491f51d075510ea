#include "app/PlaySummary.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "Flow/Game.h"
#include "Flow/LevelBase.h"
#include "Models/DiamondPlayer.h"
#include "Models/Upgrade/Cutter.h"
#include "Models/Upgrade/UpgradeBase.h"
#include "Utility/GameMonitor.h"
#include "Utility/MessageBus.h"
#include "engine/core/Scene.h"
#include "engine/core/Serialization.h"

namespace Vorel::App {
namespace {

// The summary tells of the level's pieces as their documents describe them, by type
// and by the names of their public fields: a colour, a cut, an accessory reads as
// the document writes it.

/// A component's type name without its namespaces ("CutUpgrade").
std::string ShortTypeName(const Engine::Component& component) {
    const std::string& name = component.Type().Name;
    const size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

/// An editor field of a component as a document would hold it; null for an unknown field.
Engine::Json FieldJson(const Engine::Component& component, const std::string& field) {
    const auto* info = component.Type().FindField(field);
    if (!info) return nullptr;
    Engine::WriteContext ctx;
    return info->Write(component, ctx);
}

/// A number as people write it: at most two decimals, none when whole.
std::string Number(double value) {
    // Two fixed decimals put a point in the text, so dropping zeros stops before the whole part:
    // 100 becomes "100.00", then "100.", then "100". 0.934 ends as "0.93".
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::round(value * 100) / 100);
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A small negative such as -0.001 rounds to minus zero and arrives here as "-0".
    return s == "-0" ? "0" : s;
}

/// A field as text: strings as they are, numbers as Number writes them; empty for none.
std::string Text(const Engine::Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return Number(value.get<double>());
    return {};
}

/// "PolishUpgrade" -> "polish gate".
std::string GateWord(const Engine::Component& gate) {
    std::string name = ShortTypeName(gate);
    if (name.size() > 7 && name.ends_with("Upgrade")) name.resize(name.size() - 7);
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name + " gate";
}

/// The first component of a type name under the level, as documents name it.
const Engine::Component* FindByName(const Engine::GameObject& root, const std::string& type) {
    // Depth first: an object's own components are tried before its children, and the first child's
    // whole subtree before the next child.
    for (auto* c : root.GetComponents<Engine::Component>())
        if (ShortTypeName(*c) == type) return c;
    for (auto& child : root.Children())
        if (auto* c = FindByName(*child, type)) return c;
    return nullptr;
}

}  // namespace

PlaySummary::PlaySummary(std::ostream& out, Engine::World& world) : _out(out), _world(world) {
    // The callbacks hold this object's address, which is why the destructor disposes them and the
    // class cannot be copied.
    _subscriptions.push_back(Utility::MessageBus::Published().Subscribe(
        [this](const Utility::PublishedRecord& r) { OnRecord(r.Type, r.Fields); }));
    auto& monitor = _world.Get<Utility::GameMonitor>();
    _subscriptions.push_back(
        monitor.Levels.Subscribe([this](const Utility::LevelHappening& l) { OnLevel(l.State, l.LevelNo); }));
    _subscriptions.push_back(_world.Get<Models::Upgrade::CutJournal>().Scores.Subscribe(
        [this](const Models::Upgrade::CutScoreHappening& s) {
            // Marks the gate whose path the score names, so that AfterFrame does not call it
            // missed when it arms again.
            for (auto& gate : _gates)
                if (auto* g = gate.Of.TryGet(); g && g->Owner().Path() == s.Gate) gate.Scored = true;
            Line("  cut gate: score " + Number(s.Score));
        }));
}

PlaySummary::~PlaySummary() {
    for (auto& s : _subscriptions) s.Dispose();
}

void PlaySummary::Line(const std::string& text) {
    _out << text << '\n';
    _out.flush();
}

void PlaySummary::OnLevel(const std::string& state, int32_t levelNo) {
    if (state == "created") {
        auto* game = _world.GetScene().FindObjectOfType<Flow::Game>(true);
        auto* level = game ? game->Current() : nullptr;
        if (!level) return;
        WatchLevel(*level);
        // The order as the level shows it: the colour its bonus stage judges, its cut and accessory.
        std::string order;
        const Engine::GameObject& root = level->Owner();
        if (auto* bonus = FindByName(root, "DiamondBonus")) order += Text(FieldJson(*bonus, "OrderColor"));
        std::string cut = Text(FieldJson(*level, "CutType"));
        // Kept beyond this call: the accessory gate's line quotes it later.
        _ordered = Text(FieldJson(*level, "Accessory"));
        for (const std::string& part : {cut, _ordered})
            if (!part.empty()) order += (order.empty() ? "" : " ") + part;
        // Both must hold: the level before this one failed and had the same number.
        const bool again = _lastFailed && levelNo == _lastLevelNo;
        // Told when play starts: a run that stops as the next level is made ends on the money.
        _header = "Level " + std::to_string(levelNo) + (again ? " again" : "") + ": order " +
                  (order.empty() ? "none" : order);
        _lastLevelNo = levelNo;
        _lastFailed = false;
    } else if (state == "started") {
        if (!_header.empty()) Line(_header);
        _header.clear();
    } else if (state == "failed") {
        _lastFailed = true;
        Line("  failed");
    } else if (state == "won") {
        Line("  won");
    }
}

void PlaySummary::WatchLevel(Flow::LevelBase& level) {
    _level = &level;
    _gates.clear();
    for (auto* gate : level.Owner().GetComponentsInChildren<Models::Upgrade::UpgradeBase>(true))
        _gates.push_back({gate, gate->IsArmed(), false});
    auto* gem = level.Owner().GetComponentInChildren<Models::DiamondPlayer>(true);
    // The gem's present carat is the baseline, so only later gains are told as pickups.
    _carat = gem ? gem->Carat : 0;
    _moneyDue = false;
}

void PlaySummary::OnRecord(const std::string& type, const Engine::Json& fields) {
    // A missing field reads as null JSON, which Text turns into an empty string instead of
    // failing.
    auto field = [&fields](const char* name) { return fields.contains(name) ? fields[name] : Engine::Json(); };
    if (type == "SetAccessoryEvent") {
        Line("  accessory gate: " + Text(field("Accessory")) + " (ordered " + (_ordered.empty() ? "none" : _ordered) +
             ")");
    } else if (type == "LevelFailEvent") {
        Line("  hazard hit");
    } else if (type == "RunnerFinishedEvent") {
        Line("  finish line");
    } else if (type == "ShowBonusEvent") {
        // Kept for the claim that follows; a missing or non-integer total becomes 0, which turns
        // the multiplier form off.
        _saleTotal = field("Total").is_number_integer() ? field("Total").get<int32_t>() : 0;
        Line("  sale: colour " + Text(field("Color")) + "/" + Text(field("ColorMax")) + ", cut " + Text(field("Cut")) +
             "/" + Text(field("CutMax")) + ", ornament " + Text(field("Ornament")) + "/" +
             Text(field("OrnamentMax")) + ", total " + std::to_string(_saleTotal));
    } else if (type == "AddMoneyEvent") {
        // With a sale total of 290, an amount of 870 divides evenly and reads "3X -> 870", while
        // 290 itself reads "claim: 290". The test for a positive total comes first, so the
        // remainder is never taken by zero.
        const int32_t amount = field("Amount").is_number_integer() ? field("Amount").get<int32_t>() : 0;
        // The panel pays the total, or the total times the zone under the arrow.
        if (_saleTotal > 0 && amount != _saleTotal && amount % _saleTotal == 0)
            Line("  claim: " + std::to_string(amount / _saleTotal) + "X -> " + std::to_string(amount));
        else
            Line("  claim: " + std::to_string(amount));
        _moneyDue = true;
    }
}

void PlaySummary::AfterFrame() {
    auto* game = _world.GetScene().FindObjectOfType<Flow::Game>(true);
    // The balance is read here rather than on the record, after the step that carried the claim.
    // Without a Game the flag stays set and the next frame tries again.
    if (_moneyDue && game) {
        Line("  money: " + std::to_string(game->Money.Value()));
        _moneyDue = false;
    }
    auto* level = _level.TryGet();
    if (!level) return;
    for (auto& gate : _gates) {
        auto* g = gate.Of.TryGet();
        if (!g) continue;  // the accessory gate goes as it works; its record told of it
        const bool armed = g->IsArmed();
        // Works on edges: a gate that was armed and no longer is has been entered. Entering also
        // clears the score mark, opening a new pass for the cut gate.
        if (gate.Armed && !armed) {
            gate.Scored = false;
            const std::string type = ShortTypeName(*g);
            if (type == "PaintUpgrade") {
                Line("  paint gate: " + Text(FieldJson(*g, "Color")));
            } else if (type != "CutUpgrade" && type != "AccessoryUpgrade") {
                // The cut gate tells its score when it cuts.
                Line("  " + GateWord(*g) + (g->Value != 0 ? ": +" + std::to_string(g->Value) : ""));
            }
        } else if (!gate.Armed && armed && ShortTypeName(*g) == "CutUpgrade" && !gate.Scored) {
            // The gate was entered and has armed again with no score marked in between.
            Line("  cut gate: missed, no cut");
        }
        gate.Armed = armed;
    }
    if (auto* gem = level->Owner().GetComponentInChildren<Models::DiamondPlayer>(true); gem && gem->Carat != _carat) {
        // A drop prints nothing but still moves the baseline: from 3 to 1 is silent, and a later
        // rise to 2 is told as "2 carats".
        if (gem->Carat > _carat)
            Line("  carat pickup: " + std::to_string(gem->Carat) + (gem->Carat == 1 ? " carat" : " carats"));
        _carat = gem->Carat;
    }
}

}  // namespace Vorel::App
