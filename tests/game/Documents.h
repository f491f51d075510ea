#pragma once
// Builds object trees from documents straight into a scene, as a level or scene
// file would, for tests that write their fixtures as JSON.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Serialization.h"
#include "engine/template/TemplateReader.h"

namespace Vorel::Testing {

/// Reads `doc` as if it were the file `file` and adopts the tree under `parent` (or at the top).
inline Engine::GameObject& AdoptDocument(Engine::Scene& scene, const Engine::Json& doc, const std::string& file,
                                         Engine::GameObject* parent = nullptr) {
    Engine::ReadContext ctx(file);
    auto tree = Engine::ReadObjectNode(doc, ctx, "");
    ctx.ResolveDeferred();
    return scene.Adopt(std::move(tree), parent);
}

/// The component T on the descendant at `path`; a missing one fails the test.
template <class T>
T& FindIn(Engine::GameObject& root, const char* path) {
    Engine::GameObject* object = root.FindChild(path);
    EXPECT_NE(object, nullptr) << path;
    T* component = object ? object->GetComponent<T>() : nullptr;
    EXPECT_NE(component, nullptr) << path;
    return *component;
}

}  // namespace Vorel::Testing
