/*
 * Maps type names to TypeInfo records that the registry points to but does not own, so a record
 * must outlive its lookups.
 */
#include "engine/core/TypeInfo.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <stdexcept>

namespace Engine {

std::string DemangledName(const char* mangled) {
    int status = 0;
    char* raw = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && raw) ? raw : mangled;
    // The demangler allocates with malloc, and free accepts the null it returns on failure.
    std::free(raw);
    return name;
}

namespace {
std::map<std::string, TypeInfo*, std::less<>>& Types() {
    // Built on the first call, so types can register during static initialization in any order.
    static std::map<std::string, TypeInfo*, std::less<>> types;
    return types;
}
}  // namespace

void TypeRegistry::Add(TypeInfo& info) {
    auto [it, inserted] = Types().emplace(info.Name, &info);
    // Adding the same record again is harmless.
    if (!inserted && it->second != &info)
        throw std::logic_error("two types are registered under the name " + info.Name);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> all;
    for (auto& [name, info] : Types()) all.push_back(info);
    return all;
}

}  // namespace Engine
