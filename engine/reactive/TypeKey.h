#pragma once
// A small dense number per C++ type, handed out on first use, so that the message
// broker can find a type's stream by index without RTTI or hashing. Numbers depend
// on the order of first use; never store or compare them across runs.

#include <atomic>
#include <cstddef>
#include <type_traits>

namespace Engine {

class TypeKey {
public:
    /// The number of T; const, volatile and reference qualifiers name the same type.
    template <class T>
    static size_t Of() {
        return KeyOf<std::remove_cvref_t<T>>();
    }

private:
    template <class Plain>
    static size_t KeyOf() {
        static const size_t key = Next();
        return key;
    }

    static size_t Next() {
        static std::atomic<size_t> counter{0};
        return counter.fetch_add(1, std::memory_order_relaxed);
    }
};

}  // namespace Engine
