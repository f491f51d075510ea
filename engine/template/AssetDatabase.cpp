/*
 * Turns JSON documents into object trees and data assets. LoadTemplate and LoadAsset look in a
 * cache by normalized path and on a miss resolve, read and parse the document; a scene is read
 * anew on each call and its trees go to the Scene. The database hands itself to each ReadContext,
 * so reading one document can lead to loading another, and _loading tracks the templates in
 * progress. A cache entry is stored only after references are resolved, so a document that throws
 * leaves none behind.
 */
#include "engine/template/AssetDatabase.h"

#include <algorithm>

#include "engine/core/Reflect.h"
#include "engine/core/Scene.h"
#include "engine/template/TemplateReader.h"

namespace Engine {
namespace {

// Counted in names on _loading: with 32 there, starting a 33rd template throws.
constexpr size_t c_maxTemplateNesting = 32;

}  // namespace

AssetDatabase::AssetDatabase(std::filesystem::path root) : _root(std::move(root)) {}

std::filesystem::path AssetDatabase::Resolve(std::string_view path, const std::string& what) const {
    // Documents name other documents by paths inside the asset folder only; a path
    // that climbs out of it (or is absolute) would let a level file read anywhere.
    std::filesystem::path relative(path);
    if (relative.empty() || relative.is_absolute())
        throw UnreadableDocumentError(std::string(path) + ": " + what + " paths are relative to the asset folder");
    std::filesystem::path normal = relative.lexically_normal();
    // Normal form moves any climb to the front, so the first part tells: "a/../b.json" becomes
    // "b.json" and passes, "a/../../b.json" becomes "../b.json" and is refused.
    if (normal.begin() != normal.end() && *normal.begin() == "..")
        throw UnreadableDocumentError(std::string(path) + ": " + what + " path leaves the asset folder");
    return _root / normal;
}

std::unique_ptr<GameObject> AssetDatabase::ParseTemplate(std::string_view text, const std::string& file) {
    Json doc = ParseJson(text, file);
    ReadContext ctx(file, this);
    std::unique_ptr<GameObject> root = ReadObjectNode(doc, ctx, "");
    ctx.ResolveDeferred();
    // Lines from all checks are gathered before throwing, so one error lists every problem found.
    std::string problems;
    for (auto& check : _checks)
        for (auto& line : check(*root, file)) problems += (problems.empty() ? "" : "\n") + line;
    if (!problems.empty()) throw TemplateError(problems);
    return root;
}

std::unique_ptr<GameObject> AssetDatabase::ParseTemplateFile(const std::filesystem::path& file, const std::string& name) {
    if (std::find(_loading.begin(), _loading.end(), name) != _loading.end())
        throw TemplateError(name + ": the template includes itself");
    // Each template a template copies is read inside the reading of the one before.
    if (_loading.size() >= c_maxTemplateNesting)
        throw TemplateError(name + ": templates copy templates more than " + std::to_string(c_maxTemplateNesting) +
                            " deep");
    _loading.push_back(name);
    // Pops on a throw as well as on return; a name left behind would make the next try at that
    // template look like a self-inclusion.
    struct Pop {
        std::vector<std::string>& Stack;
        ~Pop() { Stack.pop_back(); }
    } pop{_loading};
    return ParseTemplate(ReadTextFile(file), name);
}

GameObject& AssetDatabase::LoadTemplate(std::string_view path) {
    std::string key = std::filesystem::path(path).lexically_normal().generic_string();
    if (auto it = _templates.find(key); it != _templates.end()) return *it->second;
    auto root = ParseTemplateFile(Resolve(path, "template"), key);
    return *_templates.emplace(key, std::move(root)).first->second;
}

GameObject& AssetDatabase::LoadTemplateFile(const std::filesystem::path& file) {
    // The prefix keeps these entries apart from root-relative keys in the same map, and the
    // absolute path lets one file named in two ways share an entry. PathOf cuts the five
    // characters off again.
    std::string key = "file:" + std::filesystem::absolute(file).lexically_normal().string();
    if (auto it = _templates.find(key); it != _templates.end()) return *it->second;
    auto root = ParseTemplateFile(file, file.string());
    return *_templates.emplace(key, std::move(root)).first->second;
}

Object& AssetDatabase::LoadAsset(std::string_view path) {
    std::string key = std::filesystem::path(path).lexically_normal().generic_string();
    if (auto it = _assets.find(key); it != _assets.end()) return *it->second;
    Json doc = ParseJson(ReadTextFile(Resolve(path, "asset")), key);
    ReadContext ctx(key, this);
    if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string())
        ctx.Fail("a data asset needs a \"type\" name");
    // A misspelt key is refused here instead of being silently ignored.
    for (auto& [k, v] : doc.items())
        if (k != "type" && k != "fields") ctx.Fail("unknown key \"" + k + "\"");
    std::string typeName = doc["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    // The kind must be checked here, since the static_cast to Asset below checks nothing.
    if (!type || type->Kind != TypeKind::Asset || !type->Create) ctx.Fail("unknown asset type " + typeName);
    std::unique_ptr<Object> asset = type->Create();
    static_cast<Asset&>(*asset).Path = key;
    ctx.EnterObject(key);
    if (doc.contains("fields")) ReadFields<Object>(type->Fields, *asset, doc["fields"], typeName, ctx);
    ctx.ResolveDeferred();
    return *_assets.emplace(key, std::move(asset)).first->second;
}

std::string AssetDatabase::PathOf(const GameObject& templateRoot) const {
    // Matches by address, so a copy of a template gives an empty path.
    for (auto& [key, root] : _templates)
        if (root.get() == &templateRoot) return key.starts_with("file:") ? key.substr(5) : key;
    return {};
}

std::vector<GameObject*> AssetDatabase::LoadScene(std::string_view path, Scene& scene,
                                                  const std::function<void(std::vector<GameObject*>&)>& beforeAdopt) {
    std::string key = std::filesystem::path(path).lexically_normal().generic_string();
    Json doc = ParseJson(ReadTextFile(Resolve(path, "scene")), key);
    ReadContext ctx(key, this);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        ctx.Fail("a scene needs an \"objects\" list");
    for (auto& [k, v] : doc.items())
        if (k != "objects") ctx.Fail("unknown key \"" + k + "\"");
    // The trees are owned here until AdoptAll, so a document that fails to read leaves the scene
    // untouched. One context serves the whole list, and its references are resolved only after the
    // last tree is read.
    std::vector<std::unique_ptr<GameObject>> trees;
    for (auto& node : doc["objects"]) trees.push_back(ReadObjectNode(node, ctx, ""));
    ctx.ResolveDeferred();
    std::vector<GameObject*> roots;
    for (auto& tree : trees) roots.push_back(tree.get());
    // The callback can change objects through the pointers, but trees is what gets adopted, so
    // editing the vector itself adds or removes nothing.
    if (beforeAdopt) beforeAdopt(roots);
    return scene.AdoptAll(std::move(trees));
}

}  // namespace Engine
