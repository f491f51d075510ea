#pragma once
// std::bit_cast for the libraries that lack it (the web build's libc++ 13): the
// bits of one trivially copyable value read as another of the same size.

#include <cstring>
#include <type_traits>

namespace Engine {

/// The bits of `from` read as a `To`.
template <class To, class From>
To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<From> && std::is_trivially_copyable_v<To>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

}  // namespace Engine
