/*
 * Gives every object an id made of a slot index and a generation, and answers whether that id
 * still names a live object. Construction takes a freed slot or appends one; destruction raises
 * the generation before the slot is reused.
 */
#include "engine/core/Object.h"

#include <vector>

namespace Engine {
namespace {

struct Slot {
    Object* Target = nullptr;
    uint32_t Generation = 1;
};

struct SlotTable {
    std::vector<Slot> Slots{Slot{}};  // slot 0 stays empty so a zero id is null
    std::vector<uint32_t> Free;
    size_t Live = 0;
};

SlotTable& Table() {
    static SlotTable table;
    return table;
}

}  // namespace

Object::Object() {
    auto& t = Table();
    uint32_t index;
    if (!t.Free.empty()) {
        index = t.Free.back();
        t.Free.pop_back();
    } else {
        index = static_cast<uint32_t>(t.Slots.size());
        t.Slots.push_back({});
    }
    t.Slots[index].Target = this;
    _id = {index, t.Slots[index].Generation};
    ++t.Live;
}

Object::~Object() {
    auto& t = Table();
    auto& slot = t.Slots[_id.Index];
    // If slot 5 dies at generation 1, it moves on to 2, so an old id of slot 5, generation 1 no
    // longer matches, even after reuse.
    slot.Target = nullptr;
    // Skip generation 0 on wrap-around, which would make stale handles look null-but-valid.
    if (++slot.Generation == 0) slot.Generation = 1;
    t.Free.push_back(_id.Index);
    --t.Live;
}

Object* Object::Find(ObjectId id) {
    auto& t = Table();
    if (id.Index >= t.Slots.size()) return nullptr;
    const auto& slot = t.Slots[id.Index];
    return slot.Generation == id.Generation ? slot.Target : nullptr;
}

bool Object::IsAlive(ObjectId id) { return Find(id) != nullptr; }

size_t Object::LiveCount() { return Table().Live; }

}  // namespace Engine
