/*
 * Uses the ray hit's second UV coordinate as the brush centre and lets the compute kernel write
 * straight into the struck handler's colour map.
 */
#include "Painting/Painter.h"

#include "Painting/PaintMapHandler.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace Vorel::Painting {

void Painter::Update() {
    const Engine::Transform& t = GetTransform();
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(t.Position(), t.Forward(), hit, Engine::Physics::c_infinity,
                                  Engine::Physics::c_defaultRaycastLayers, Engine::TriggerQuery::UseGlobal))
        return;
    Engine::Transform* struck = hit.Transform();
    // Only the struck object itself is searched: a nearer object without a handler blocks the
    // brush, and a handler on a parent is not found.
    auto* handler = struck ? struck->Owner().GetComponent<PaintMapHandler>() : nullptr;
    Engine::ComputeShader* compute = PaintCompute.TryGet();
    if (!handler || !handler->ColorMap || !compute) return;
    const Engine::Vec2 uv = hit.TextureCoord2;
    compute->SetVector("PaintColor", {Color.r, Color.g, Color.b, Color.a});
    compute->SetVector("PaintCenter", {uv.x, uv.y, 0, 0});
    compute->SetFloat("PaintExponent", PaintExponent);
    compute->SetTexture(c_kernel, "Out", *handler->ColorMap);
    // A map of 512 texels a side gives 512 / 8 = 64 groups each way.
    const int groups = GroupsFor(handler->Resolution);
    compute->Dispatch(c_kernel, groups, groups, 1);
}

}  // namespace Vorel::Painting
