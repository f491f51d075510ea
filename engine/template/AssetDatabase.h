#pragma once
// Loads the documents under the asset folder: templates (object trees), scenes
// (several top-level trees) and data assets, each parsed once and kept for the
// life of the database. A template stays a tree outside the scene that is only
// ever copied; copies are made with Scene::Instantiate.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/template/JsonText.h"

namespace Engine {

class Scene;

class AssetDatabase final : public IAssetSource {
public:
    explicit AssetDatabase(std::filesystem::path root);

    const std::filesystem::path& Root() const { return _root; }

    /// The parsed template at `path` (relative to the root); throws TemplateError.
    GameObject& LoadTemplate(std::string_view path) override;
    /// The data asset at `path`; throws TemplateError.
    Object& LoadAsset(std::string_view path) override;
    /// Parses a template from a file anywhere (a level given on the command line);
    /// templates and assets it names still come from the root.
    GameObject& LoadTemplateFile(const std::filesystem::path& file);
    /// Puts the objects of a scene document into `scene`, in document order; their
    /// creation callbacks run once every reference of the document is resolved and
    /// every object is in the scene.
    /// `beforeAdopt`, if given, sees the read trees first (a tool changing a setting).
    std::vector<GameObject*> LoadScene(std::string_view path, Scene& scene,
                                       const std::function<void(std::vector<GameObject*>&)>& beforeAdopt = {});

    /// The path a loaded template was read from ("levels/level01.json"), or empty.
    std::string PathOf(const GameObject& templateRoot) const;

    /// Parses template text; `file` names it in errors. For tests and tools.
    std::unique_ptr<GameObject> ParseTemplate(std::string_view text, const std::string& file);

    /// Looks at a template document once it is read and its references resolved;
    /// returns one line per problem, none when the document fits.
    using TemplateCheck = std::function<std::vector<std::string>(const GameObject& root, const std::string& file)>;
    /// Runs `check` on every template document parsed from now on. A document with
    /// problems is refused: a TemplateError whose text holds the lines, one per line.
    /// The engine knows no document kinds; the game adds checks for its own.
    void AddTemplateCheck(TemplateCheck check) { _checks.push_back(std::move(check)); }

private:
    std::filesystem::path Resolve(std::string_view path, const std::string& what) const;
    std::unique_ptr<GameObject> ParseTemplateFile(const std::filesystem::path& file, const std::string& name);

    std::filesystem::path _root;
    std::map<std::string, std::unique_ptr<GameObject>, std::less<>> _templates;
    std::map<std::string, std::unique_ptr<Object>, std::less<>> _assets;
    std::vector<std::string> _loading;  // templates being parsed, to refuse one that includes itself
    std::vector<TemplateCheck> _checks;
};

}  // namespace Engine
