#pragma once
// Identity for everything a handle can point at (scene objects, components,
// assets). Objects register in one slot table; a handle keeps the slot index and
// the generation it saw, so it reads null as soon as its target is gone, and a
// slot reused by a new object never answers for the old one.

#include <cstdint>
#include <string>

namespace Engine {

struct ObjectId {
    uint32_t Index = 0;
    uint32_t Generation = 0;  ///< 0 never names a live object
    bool operator==(const ObjectId&) const = default;
    explicit operator bool() const { return Generation != 0; }
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return _id; }

    /// The live object of an id, or null once it has been destroyed.
    static Object* Find(ObjectId id);
    static bool IsAlive(ObjectId id);
    /// How many objects are alive now (leak checks in tests).
    static size_t LiveCount();

private:
    ObjectId _id;
};

}  // namespace Engine
