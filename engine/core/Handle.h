#pragma once
// A weak reference to an Object (or to an interface that an Object implements).
// Hold other objects across frames only through these: TryGet() reads null once
// the target is destroyed, so a late timer or tween never touches freed memory.

#include <type_traits>
#include <typeinfo>

#include "engine/core/Object.h"

namespace Engine {

/// Whether `->` and `*` of a handle whose target is gone stop the program (debug and
/// sanitizer builds) or read null as TryGet does (release builds, at no extra cost).
#ifdef NDEBUG
inline constexpr bool c_checkedHandles = false;
#else
inline constexpr bool c_checkedHandles = true;
#endif

/// Says on stderr which handle was dereferenced without a target, then aborts.
[[noreturn]] void AbortOnDeadHandle(const std::type_info& target, bool wasSet);

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    /// From a live target; T may be an interface as long as the target is an Object.
    Handle(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : Handle(other.TryGet()) {}

    void Reset(T* target = nullptr) {
        _ptr = target;
        _id = {};
        if (!target) return;
        if constexpr (std::is_base_of_v<Object, T>) {
            _id = static_cast<const Object*>(target)->Id();
        } else {
            auto* object = dynamic_cast<const Object*>(target);
            _id = object ? object->Id() : ObjectId{};
            if (!object) _ptr = nullptr;
        }
    }

    /// The target, or null once it is gone.
    T* TryGet() const { return Object::IsAlive(_id) ? _ptr : nullptr; }
    /// The target, which must be alive: a debug build stops with a message otherwise.
    T* operator->() const { return Target(); }
    /// The target, which must be alive: a debug build stops with a message otherwise.
    T& operator*() const { return *Target(); }
    explicit operator bool() const { return TryGet() != nullptr; }

    /// True for a handle that was never set (as opposed to one whose target died).
    bool IsEmpty() const { return !_id; }
    ObjectId Id() const { return _id; }

    bool operator==(const Handle& other) const { return _id == other._id; }
    bool operator==(const T* other) const { return TryGet() == other; }

private:
    T* Target() const {
        T* target = TryGet();
        if constexpr (c_checkedHandles) {
            if (!target) AbortOnDeadHandle(typeid(T), !IsEmpty());
        }
        return target;
    }

    T* _ptr = nullptr;
    ObjectId _id;
};

}  // namespace Engine
