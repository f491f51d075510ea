#pragma once
// Reports the player's progress to the publisher's analytics, the social
// network's app events and the attribution service. Each report becomes one call
// per service, and a failing service never stops the others or the game: its
// error is caught and a fixed line logged. Sits on Game's scene object.

#include <cstdint>
#include <map>
#include <string>

#include "Services/IAnalyticsService.h"
#include "Services/LevelTokenTableField.h"
#include "engine/core/GameObject.h"

namespace Vorel::Services {

class AnalyticsService : public Engine::Component, public IAnalyticsService {
public:
    /// Fills AdjustTokens with the attribution tokens of levels 10 to 50.
    AnalyticsService();

    std::map<int32_t, std::string> AdjustTokens;  ///< attribution event token per level number
    int32_t currentLevel = 1;                     ///< the level number of the latest report
    std::string LevelName;                        ///< prefix of the level string
    bool EnableZorbin = true;                     ///< editor switch; no report reads it
    bool EnableFacebook = true;                   ///< editor switch; no report reads it

    static void Fields(Engine::FieldList& f);

    /// currentLevel = `level`, then reports the start; `success` is not used.
    void LevelStarted(bool success, int32_t level) override;
    /// currentLevel = `level`, then reports it completed, whatever `success` says.
    void LevelFinished(bool success, int32_t level) override;

    /// Reports the start of currentLevel to all three services.
    void LevelStarted();
    /// Reports currentLevel completed (`success`) or failed.
    void LevelFinished(bool success);
    /// Reports the tutorial finished at currentLevel.
    void TutorialFinished();

    /// LevelName, "_", currentLevel: "_7" with the default name.
    std::string getLevelString() const;
    int32_t GetLevelInt() const { return currentLevel; }

protected:
    /// Starts the social SDK unless it already runs.
    void Awake() override;

private:
    void LevelStartedZorbin();
    void LevelStartedFacebook();
    void LevelFinishedZorbin(bool success);
    void LevelFinishedFacebook(bool success);
    void TutorialFinihedZorbin();
    void TutorialFinishedFacebook();
    void SendAttribution();
    void InitCallback();
    /// The social SDK's screens cover the game: the game stands still until they go.
    static void OnHideGame(bool isGameShown);
};

}  // namespace Vorel::Services
