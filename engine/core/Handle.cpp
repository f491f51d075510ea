#include "engine/core/Handle.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/TypeInfo.h"

namespace Engine {

void AbortOnDeadHandle(const std::type_info& target, bool wasSet) {
    // Straight to stderr: the log may itself be torn down, and a death test reads this line.
    const std::string type = DemangledName(target.name());
    if (wasSet)
        std::fprintf(stderr, "A dead handle was dereferenced: Handle<%s>, whose target is destroyed\n", type.c_str());
    else
        std::fprintf(stderr, "An empty handle was dereferenced: Handle<%s>, which was never set\n", type.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace Engine
