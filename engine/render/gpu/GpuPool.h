#pragma once
// The slots behind one kind of GPU id. A destroyed slot bumps its generation and
// goes on a free list, so the ids handed out for it before read as stale.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/render/gpu/GpuId.h"

namespace Engine::Gpu {

template <class Tag, class T>
class GpuPool {
public:
    using Id = GpuId<Tag>;

    /// Stores `value` and returns the id that names it.
    Id Add(T value) {
        uint32_t index;
        if (!_free.empty()) {
            index = _free.back();
            _free.pop_back();
        } else {
            index = static_cast<uint32_t>(_slots.size());
            _slots.push_back({});
        }
        Slot& slot = _slots[index];
        slot.Value = std::move(value);
        return {index, slot.Generation};
    }

    /// The resource of a live id, or null for an empty, stale or foreign one.
    T* Get(Id id) {
        if (id.Index >= _slots.size()) return nullptr;
        Slot& slot = _slots[id.Index];
        return slot.Value && slot.Generation == id.Generation ? &*slot.Value : nullptr;
    }
    const T* Get(Id id) const { return const_cast<GpuPool*>(this)->Get(id); }

    /// Takes the resource out (for the backend to free); nothing for a stale id.
    std::optional<T> Remove(Id id) {
        if (!Get(id)) return std::nullopt;
        Slot& slot = _slots[id.Index];
        std::optional<T> value = std::move(slot.Value);
        slot.Value.reset();
        ++slot.Generation;
        if (slot.Generation == 0) slot.Generation = 1;  // 0 stays the empty id's
        _free.push_back(id.Index);
        return value;
    }

    /// How many resources are alive.
    size_t Count() const { return _slots.size() - _free.size(); }

    /// Calls fn(id, value) for every live resource (to free them all at shutdown).
    template <class Fn>
    void ForEach(Fn&& fn) {
        for (uint32_t i = 0; i < _slots.size(); ++i)
            if (_slots[i].Value) fn(Id{i, _slots[i].Generation}, *_slots[i].Value);
    }

private:
    struct Slot {
        std::optional<T> Value;
        uint32_t Generation = 1;
    };
    std::vector<Slot> _slots;
    std::vector<uint32_t> _free;
};

}  // namespace Engine::Gpu
