#pragma once
// The plane markers of one cut. A marker is a transform inside the gem model:
// its position lies on the cutting plane, its up axis is the plane's normal, its
// right axis the plane's sideways direction and its forward axis the laser's
// sweep; its x and z scale size a 10 x 10 square.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Serialization.h"

namespace Vorel::Models {

struct CutGroup {
    /// The gem's shader has this many entries in each plane array, so a cut has at most this many planes.
    static constexpr int c_maxPlanes = 10;

    std::vector<Engine::Handle<Engine::GameObject>> Planes;  ///< the markers of the cut, 1 to c_maxPlanes

    static void Fields(Engine::FieldListOf<CutGroup>& f) { f.Add("Planes", &CutGroup::Planes); }
};

}  // namespace Vorel::Models

namespace Engine {

/// A cut group read from a level is refused unless it holds 1 to 10 markers, none of
/// them null: the shader cannot show more, and the cut measures from the first one.
template <>
struct FieldTraits<Vorel::Models::CutGroup> {
    using Group = Vorel::Models::CutGroup;

    static const FieldVector<Group>& Fields() {
        static const FieldVector<Group> fields = [] {
            FieldVector<Group> v;
            FieldListOf<Group> list(v);
            Group::Fields(list);
            return v;
        }();
        return fields;
    }
    static void Read(const Json& j, Group& v, ReadContext& ctx) {
        ReadFields(Fields(), v, j, "", ctx);
        const Json* planes = j.contains("Planes") ? &j["Planes"] : nullptr;
        const size_t n = planes ? planes->size() : 0;
        if (n < 1 || n > static_cast<size_t>(Group::c_maxPlanes))
            ctx.Fail("a cut group needs 1 to " + std::to_string(Group::c_maxPlanes) + " plane markers, got " +
                     std::to_string(n));
        for (size_t i = 0; i < n; ++i)
            if ((*planes)[i].is_null()) ctx.Fail("plane marker " + std::to_string(i) + " of the cut group is null");
    }
    static Json Write(const Group& v, WriteContext& ctx) { return WriteFields(Fields(), v, ctx); }
    static void Copy(Group& d, const Group& s, CopyContext& ctx) { CopyFields(Fields(), d, s, ctx); }
};

}  // namespace Engine
