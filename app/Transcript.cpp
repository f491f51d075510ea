/*
 * Turns what happens during a run into JSON lines. The constructor subscribes to the message bus,
 * the log, screens, levels, analytics, ads, cuts and haptics, and each handler shapes its record
 * into fields for Write, which stamps them with the world's frame and time. Stored settings come
 * by another road: Observe wraps a store, and the wrapper reports to the same Write. Handlers and
 * wrapper only point back to the transcript, which itself holds references to the stream, the
 * world and the assets, so those must outlive it.
 */
#include "app/Transcript.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "Models/Upgrade/Cutter.h"
#include "Utility/GameMonitor.h"
#include "Utility/MessageBus.h"
#include "engine/fx/Haptics.h"
#include "engine/fx/HapticsSystem.h"
#include "engine/log/Log.h"
#include "sdk/Ads/AdNetwork.h"
#include "sdk/Analytics/Attribution.h"
#include "sdk/Analytics/PublisherAnalytics.h"
#include "sdk/Analytics/SocialAppEvents.h"

namespace Vorel::App {
namespace {

/// Passes every call through and tells the transcript of each write.
class ObservedStore final : public Engine::ISettingsStore {
public:
    // Owns the wrapped store but only refers to the transcript, which must still be alive at every
    // SetInt.
    ObservedStore(std::unique_ptr<Engine::ISettingsStore> inner, Transcript& transcript)
        : _inner(std::move(inner)), _transcript(transcript) {}
    std::optional<int32_t> Find(std::string_view key) const override { return _inner->Find(key); }
    void SetInt(std::string_view key, int32_t value) override {
        // Stored first, reported after: if the inner store throws, no line claims a write that did
        // not complete.
        _inner->SetInt(key, value);
        _transcript.Write("settings", {{"key", std::string(key)}, {"value", value}});
    }
    bool Remove(std::string_view key) override { return _inner->Remove(key); }
    std::vector<std::pair<std::string, int32_t>> All() const override { return _inner->All(); }

private:
    std::unique_ptr<Engine::ISettingsStore> _inner;
    Transcript& _transcript;
};

const char* StrengthName(Engine::HapticStrength strength) {
    switch (strength) {
        case Engine::HapticStrength::Soft: return "soft";
        case Engine::HapticStrength::Medium: return "medium";
        case Engine::HapticStrength::Heavy: return "heavy";
    }
    return "soft";
}

// Widens to double before rounding to six decimals: 0.1f is about 0.10000000149 as a double and
// comes out as 0.1.
Engine::Json VectorJson(const Engine::Vec3& v) {
    // Rounded like the time: the lines are read by tests and people, not fed back.
    auto r = [](float x) { return std::round(static_cast<double>(x) * 1e6) / 1e6; };
    return Engine::Json::array({r(v.x), r(v.y), r(v.z)});
}

/// The flat faces of a mesh: its triangles grouped by the way they face (normals
/// alike within a thousandth), each group with its area, largest first.
Engine::Json FacesJson(const Engine::Mesh& mesh) {
    struct Face {
        Engine::Vec3 Normal;
        double Area;
    };
    std::vector<Face> faces;
    const std::vector<uint32_t> indices = mesh.AllIndices();
    // One or two indices left over at the end make no triangle and are ignored: with 7, i takes 0
    // and 3 and stops.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] >= mesh.Positions.size() || indices[i + 1] >= mesh.Positions.size() ||
            indices[i + 2] >= mesh.Positions.size())
            continue;
        const Engine::Vec3& a = mesh.Positions[indices[i]];
        // The cross product points the way the triangle faces, by its winding, and is twice its
        // area long: legs of 3 and 4 at a right angle give 12, so an area of 6.
        const Engine::Vec3 cross = glm::cross(mesh.Positions[indices[i + 1]] - a, mesh.Positions[indices[i + 2]] - a);
        const float twice = glm::length(cross);
        // A triangle without area faces nowhere, and dividing by its zero length would give a NaN
        // normal that matches no group.
        if (twice <= 0) continue;
        const Engine::Vec3 normal = cross / twice;
        // Compares with the normal of the group's first triangle, which stays fixed as others
        // join. Position plays no part, so two parallel faces looking the same way add up to one,
        // while opposite ones, 2 apart, stay separate.
        auto same = std::find_if(faces.begin(), faces.end(),
                                 [&](const Face& f) { return glm::length(f.Normal - normal) < 1e-3f; });
        if (same == faces.end()) faces.push_back({normal, twice / 2.0});
        else same->Area += twice / 2.0;
    }
    // Faces of equal area keep the order the mesh gave them: std::sort leaves ties in
    // an order of its own library's choosing, which differs on the web.
    std::stable_sort(faces.begin(), faces.end(), [](const Face& x, const Face& y) { return x.Area > y.Area; });
    Engine::Json list = Engine::Json::array();
    for (const Face& f : faces)
        list.push_back({{"normal", VectorJson(f.Normal)}, {"area", std::round(f.Area * 1e6) / 1e6}});
    return list;
}

}  // namespace

Transcript::Transcript(std::ostream& out, Engine::World& world, const Engine::AssetDatabase& assets)
    : _out(out), _world(world), _assets(assets) {
    _subscriptions.push_back(Utility::MessageBus::Published().Subscribe([this](const Utility::PublishedRecord& r) {
        Write("bus", {{"channel", r.Channel == Utility::BusChannel::Normal ? "normal" : "persistent"},
                      {"type", r.Type},
                      {"fields", r.Fields}});
    }));
    _logSink = Engine::Log::AddSink([this](const Engine::LogLine& line) {
        Write("log", {{"level", std::string(Engine::ToString(line.Level))}, {"text", line.Text}});
    });
    _subscriptions.push_back(Utility::GameMonitor::Instance().Screens.Subscribe(
        [this](const Utility::ScreenHappening& s) { Write("screen", {{"name", s.Name}, {"shown", s.Shown}}); }));
    _subscriptions.push_back(
        Utility::GameMonitor::Instance().Levels.Subscribe([this](const Utility::LevelHappening& l) {
            // Stays empty when the template handle yields nothing; otherwise just the file name is
            // written, without its folders.
            std::string templ;
            if (auto* root = l.Template.TryGet()) templ = std::filesystem::path(_assets.PathOf(*root)).filename().string();
            Write("level", {{"state", l.State}, {"template", templ}, {"levelNo", l.LevelNo}});
        }));
    // Shared by three senders, told apart by the service field. A record without a level gets an
    // explicit null, so the key is there on every analytics line.
    auto analytics = [this](const Sdk::AnalyticsRecord& r) {
        Engine::Json params = Engine::Json::object();
        for (auto& [key, value] : r.Params) params[key] = value;
        Write("analytics", {{"service", r.Service},
                            {"event", r.Event},
                            {"level", r.Level ? Engine::Json(*r.Level) : Engine::Json(nullptr)},
                            {"params", params}});
    };
    _subscriptions.push_back(Sdk::PublisherAnalytics::Instance().Sent().Subscribe(analytics));
    _subscriptions.push_back(Sdk::SocialAppEvents::Instance().Sent().Subscribe(analytics));
    _subscriptions.push_back(Sdk::Attribution::Instance().Sent().Subscribe(analytics));
    _subscriptions.push_back(Sdk::AdNetwork::Instance().Happenings().Subscribe([this](const Sdk::AdHappening& a) {
        Engine::Json fields = {{"request", a.Request}};
        // Left out when empty, so a reader has to test for the key.
        if (!a.Result.empty()) fields["result"] = a.Result;
        Write("ad", fields);
    }));
    auto& cuts = _world.Get<Models::Upgrade::CutJournal>();
    _subscriptions.push_back(cuts.Slices.Subscribe([this](const Models::Upgrade::CutSliceHappening& c) {
        Engine::Json fields = {{"object", c.Object},
                               {"pass", c.Pass},
                               {"plane", c.Plane},
                               {"point", VectorJson(c.Point)},
                               {"normal", VectorJson(c.Normal)},
                               {"kept", c.KeptUpper ? "upper" : "lower"},
                               {"keptArea", c.KeptArea},
                               {"droppedArea", c.DroppedArea}};
        if (c.Kept) fields["faces"] = FacesJson(*c.Kept);
        Write("cut", std::move(fields));
    }));
    _subscriptions.push_back(cuts.Scores.Subscribe([this](const Models::Upgrade::CutScoreHappening& s) {
        Write("cutScore", {{"gate", s.Gate}, {"score", s.Score}, {"total", s.Total}});
    }));
    _subscriptions.push_back(_world.Get<Engine::HapticsSystem>().Played().Subscribe(
        [this](const Engine::HapticStrength& s) { Write("haptic", {{"strength", StrengthName(s)}}); }));
}

Transcript::~Transcript() {
    // The sink and the subscriptions captured this, so they go before the members do. The sink is
    // known only by its number, which removes nothing on its own.
    Engine::Log::RemoveSink(_logSink);
    for (auto& s : _subscriptions) s.Dispose();
}

std::unique_ptr<Engine::ISettingsStore> Transcript::Observe(std::unique_ptr<Engine::ISettingsStore> store) {
    return std::make_unique<ObservedStore>(std::move(store), *this);
}

void Transcript::Write(const std::string& kind, Engine::Json fields) {
    // Ordered, so that every line starts with frame, time and kind.
    nlohmann::ordered_json line;
    line["frame"] = _world.GetClock().FrameCount;
    // Microseconds are plenty, and spare readers the float steps' rounding noise.
    line["time"] = std::round(_world.GetClock().Time * 1e6) / 1e6;
    line["kind"] = kind;
    // Copied after the three stamps, so a field named frame, time or kind would replace that value
    // while keeping its place in the line.
    for (auto& [key, value] : fields.items()) line[key] = value;
    _out << line.dump() << '\n';
    // Flushed per line, so a reader can follow the run live.
    _out.flush();
}

}  // namespace Vorel::App
