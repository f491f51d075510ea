// The renderer's one walk of the scene finds what a search per kind would find,
// in the same order: inactive subtrees left out, disabled components kept (their
// readers skip them), and each renderer paired with its object's first mesh
// filter even when the filter comes after it.

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/fx/Animator.h"
#include "engine/fx/CameraBrain.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshTypes.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneWalk.h"
#include "engine/ui/Text3D.h"

using namespace Engine;

namespace {

template <class T, class U>
std::vector<const T*> AsConst(const std::vector<U*>& v) {
    return {v.begin(), v.end()};
}

TEST(SceneWalk, FindsEveryKindInTheOrderOfASearchPerKind) {
    RegisterRenderTypes();
    RegisterMeshTypes();
    RegisterFxTypes();
    Scene scene;
    GameObject& a = scene.CreateObject("A");
    Renderer& late = a.AddComponent<Renderer>();  // before its object's filter
    MeshFilter& filterA = a.AddComponent<MeshFilter>();
    a.AddComponent<MeshFilter>();                 // a second filter is not the one drawn
    a.AddComponent<BlobShadow>();
    GameObject& child = scene.CreateObject("Child", &a);
    child.AddComponent<Renderer>().SetEnabled(false);
    child.AddComponent<Animator>();
    child.AddComponent<Text3D>();
    GameObject& hidden = scene.CreateObject("Hidden", &a);
    hidden.AddComponent<Renderer>();
    hidden.AddComponent<ParticleSystem>();
    hidden.AddComponent<CameraBrain>();
    GameObject& grandchild = scene.CreateObject("Under hidden", &hidden);
    grandchild.AddComponent<Renderer>();
    hidden.SetActive(false);
    GameObject& b = scene.CreateObject("B");
    b.AddComponent<ParticleSystem>();
    b.AddComponent<Text3D>();
    CameraBrain& brain = b.AddComponent<CameraBrain>();
    b.AddComponent<CameraBrain>();
    b.AddComponent<Renderer>();  // no filter on its object
    scene.CreateObject("C", &b).AddComponent<BlobShadow>();

    SceneWalk walk;
    for (int pass = 0; pass < 2; ++pass) {  // the second walk reads the kinds it remembered
        SCOPED_TRACE(pass);
        walk.Gather(scene);
        std::vector<Renderer*> renderers;
        for (const auto& d : walk.Renderers()) {
            renderers.push_back(d.Source);
            EXPECT_EQ(d.Filter, d.Source->Owner().GetComponent<MeshFilter>());
        }
        EXPECT_EQ(renderers, scene.FindObjectsOfType<Renderer>());
        ASSERT_EQ(walk.Renderers().size(), 3u);
        EXPECT_EQ(walk.Renderers()[0].Source, &late);
        EXPECT_EQ(walk.Renderers()[0].Filter, &filterA);
        EXPECT_EQ(walk.Renderers()[2].Filter, nullptr);
        EXPECT_EQ(walk.Shadows(), scene.FindObjectsOfType<BlobShadow>());
        EXPECT_EQ(walk.Shadows().size(), 2u);
        EXPECT_EQ(walk.Animators(), AsConst<Animator>(scene.FindObjectsOfType<Animator>()));
        EXPECT_EQ(walk.Texts(), AsConst<Text3D>(scene.FindObjectsOfType<Text3D>()));
        EXPECT_EQ(walk.Texts().size(), 2u);
        EXPECT_EQ(walk.ParticleSystems(), AsConst<ParticleSystem>(scene.FindObjectsOfType<ParticleSystem>()));
        EXPECT_EQ(walk.ParticleSystems().size(), 1u);
        EXPECT_EQ(walk.Brain(), &brain);
    }
    // Lists follow the scene: what was hidden is found once it shows.
    hidden.SetActive(true);
    walk.Gather(scene);
    EXPECT_EQ(walk.Renderers().size(), 5u);
    EXPECT_EQ(walk.Brain(), hidden.GetComponent<CameraBrain>());
}

}  // namespace
