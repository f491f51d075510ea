#pragma once
// What one drawn frame cost, as the scene renderer counts it.

#include <cstddef>

namespace Engine {

struct FrameStats {
    int DrawCalls = 0;       ///< every draw sent to the device, sky and shadows included
    int InstancedDraws = 0;  ///< draws of more than one instance
    int Objects = 0;         ///< renderers drawn (after culling)
    int Culled = 0;          ///< renderers left out because they are outside the view
    int Texts = 0;           ///< 3D texts drawn (all of them in one draw)
    int MeshUploads = 0;     ///< meshes sent to the GPU this frame (new or changed)
    size_t MeshBytes = 0;    ///< their vertex and index bytes
    int Particles = 0;       ///< particles drawn, in at most two draws
    int Refusals = 0;        ///< device calls refused this frame (0 unless something is wrong)
};

}  // namespace Engine
