/*
 * Registers the two mesh types under literal names, so renaming a class leaves its registered name
 * unchanged.
 */
#include "engine/mesh/MeshTypes.h"

#include "engine/core/Reflect.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshFilter.h"

namespace Engine {

void RegisterMeshTypes() {
    RegisterType<MeshFilter>("MeshFilter");
    RegisterType<Mesh>("Mesh");
}

}  // namespace Engine
