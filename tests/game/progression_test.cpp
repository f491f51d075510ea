/*
 * Plays level wins through the item and gift managers and checks what they publish, store and log.
 * The fixture records the events arriving on the persistent channel, so a test makes its items or
 * accessories, hands pointers to them to a manager, calls Unlock or OnLevelEnd, and reads the
 * records back. Accessories must exist before Gifts copies their pointers, and remote values and
 * stored settings must be in place before Init, which loads them. Further tests switch on a
 * display stand to see which meshes appear, and load the data folder to check it against the
 * game's enums.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AccessoryMesh.h"
#include "COLOR.h"
#include "ColorConstants.h"
#include "GameFixture.h"
#include "GameTypes.h"
#include "Flow/AccessoryManager.h"
#include "Flow/CutType.h"
#include "Flow/ProgressionTypes.h"
#include "Flow/UnlockEvents.h"
#include "Flow/UnlockableManager.h"
#include "Models/Accessory.h"
#include "Models/Unlockable.h"
#include "Utility/MessageBus.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/log/Log.h"
#include "engine/storage/Settings.h"
#include "engine/template/AssetDatabase.h"
#include "sdk/RemoteConfig/RemoteConfig.h"

namespace {

using namespace Vorel;
using Engine::Settings;
using Flow::ShowUnlockProgressEvent;
using Flow::UnlockAccessoryEvent;
using Models::Accessory;
using Models::Unlockable;
using Models::Upgrade::AccessoryType;
using Utility::MessageBus;

class ProgressionTest : public Testing::GameFixture {
protected:
    // The recording vectors have initialisers or default construction that finish before this body
    // runs, so a handler can append to them as soon as it is subscribed.
    ProgressionTest() {
        Flow::RegisterProgressionTypes();
        MessageBus::OnEventPersistent<ShowUnlockProgressEvent>().Subscribe(
            [this](const ShowUnlockProgressEvent& ev) { progress.push_back(ev); });
        MessageBus::OnEventPersistent<UnlockAccessoryEvent>().Subscribe(
            [this](const UnlockAccessoryEvent& ev) { gifts.push_back(ev); });
    }

    Unlockable& MakeItem(const std::string& name) {
        // Each object sits behind its own unique_ptr, so the returned reference and the pointers
        // given to managers stay valid when the vector grows.
        auto& item = *items.emplace_back(std::make_unique<Unlockable>());
        item.Name = name;
        return item;
    }
    Accessory& MakeAccessory(int32_t id, AccessoryType type = AccessoryType::RING) {
        auto& acc = *accessories.emplace_back(std::make_unique<Accessory>());
        acc.Id = id;
        acc.Type = type;
        return acc;
    }
    /// A manager offering the accessories made so far, after Init with this remote configuration.
    Flow::AccessoryManager& Gifts(Engine::Json remote = Engine::Json::object()) {
        // The values go in before Init because the manager takes its rhythm from them there. Each
        // call adds another AccessoryManager to the same holder, which lets a test imitate a
        // second start of the game.
        Sdk::RemoteConfig::Instance().SetValues(std::move(remote));
        auto& manager = holder.AddComponent<Flow::AccessoryManager>();
        for (auto& a : accessories) manager.Accessories.push_back(a.get());
        manager.Init();
        return manager;
    }
    /// Which accessory ids each level offered (0 for none).
    std::vector<int32_t> OfferedIds() const {
        std::vector<int32_t> ids;
        // An event with Show false becomes 0 and its accessory is not touched. Tests that read
        // this list therefore give their accessories ids other than 0.
        for (auto& g : gifts) ids.push_back(g.Show ? g.Accessory->Id : 0);
        return ids;
    }

    Engine::GameObject& holder = scene.CreateObject("Game");
    std::vector<std::unique_ptr<Unlockable>> items;
    std::vector<std::unique_ptr<Accessory>> accessories;
    std::vector<ShowUnlockProgressEvent> progress;
    std::vector<UnlockAccessoryEvent> gifts;
};

// ---- unlockables ----------------------------------------------------------------------

TEST_F(ProgressionTest, EachItemTakesThreeWinsAndTheListRunsOut) {
    auto& manager = holder.AddComponent<Flow::UnlockableManager>();
    // A braced list is evaluated left to right, so "Square" is items[0] and "Tri" is items[1]. The
    // Item column of the rows relies on that to index the fixture's vector.
    manager.Unlockables = {&MakeItem("Square"), &MakeItem("Tri")};
    struct Row {
        int32_t Level;
        int Item;  ///< -1: nothing shown
        float OldPercent;
        float Progress;
    };
    // With three wins per item, the position is (level - 1) / 3 and the old share is (level - 1) %
    // 3 thirds. Level 5 gives position 1 and 1/3, rising to 2/3. Level 7 gives position 2, past
    // the end of a two-item list, so nothing is shown.
    const Row rows[] = {{1, 0, 0, 1.0f / 3}, {2, 0, 1.0f / 3, 2.0f / 3}, {3, 0, 2.0f / 3, 1},
                        {4, 1, 0, 1.0f / 3}, {5, 1, 1.0f / 3, 2.0f / 3}, {6, 1, 2.0f / 3, 1},
                        {7, -1, 0, 0},       {40, -1, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE("level " + std::to_string(row.Level));
        // Emptied per level so that progress[0] is the event of this very call, and the size check
        // proves that exactly one was sent.
        progress.clear();
        manager.Unlock(row.Level);
        ASSERT_EQ(progress.size(), 1u);
        const ShowUnlockProgressEvent& ev = progress[0];
        if (row.Item < 0) {
            EXPECT_FALSE(ev.Show);
            EXPECT_TRUE(ev.Unlockable.IsEmpty());
            EXPECT_EQ(ev.OldPercent, 0.0f);
            continue;
        }
        Unlockable* item = items[static_cast<size_t>(row.Item)].get();
        EXPECT_TRUE(ev.Show);
        EXPECT_EQ(ev.Unlockable.TryGet(), item);
        EXPECT_EQ(manager.CurrentUnlockable.TryGet(), item);
        EXPECT_FLOAT_EQ(ev.OldPercent, row.OldPercent);
        // Exact: the unlock view offers the claim on equality with 1.
        if (row.Progress == 1)
            EXPECT_EQ(item->Progress, 1.0f);
        else
            EXPECT_FLOAT_EQ(item->Progress, row.Progress);
    }
}

TEST_F(ProgressionTest, NothingToEarnOrNoLevelWonShowsNothing) {
    auto& empty = holder.AddComponent<Flow::UnlockableManager>();
    // With no items these three calls each still send a hiding event, and none of them may log an
    // error.
    for (int32_t level : {1, 3, 4}) empty.Unlock(level);

    auto& listed = scene.CreateObject("Other").AddComponent<Flow::UnlockableManager>();
    Unlockable& first = MakeItem("Square");
    listed.Unlockables = {&first, nullptr};
    listed.Unlock(0);  // no level is won before level 1
    listed.Unlock(4);  // an empty place in the list
    // Three events from the empty manager and two from the listed one. Level 4 falls on position
    // 1, the null entry, which accounts for the single error expected below; level 0 must add
    // none.
    ASSERT_EQ(progress.size(), 5u);
    for (auto& ev : progress) EXPECT_FALSE(ev.Show);
    EXPECT_EQ(first.Progress, 0.0f);
    EXPECT_TRUE(listed.CurrentUnlockable.IsEmpty());
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error), std::vector<std::string>{"The unlockable at position 1 is empty!"});
}

TEST_F(ProgressionTest, ProgressGoesOutOnThePersistentChannelOnly) {
    int normal = 0;
    MessageBus::OnEvent<ShowUnlockProgressEvent>().Subscribe([&](const ShowUnlockProgressEvent&) { ++normal; });
    MessageBus::OnEvent<UnlockAccessoryEvent>().Subscribe([&](const UnlockAccessoryEvent&) { ++normal; });
    MakeAccessory(1);
    auto& giftManager = Gifts();
    auto& unlock = holder.AddComponent<Flow::UnlockableManager>();
    unlock.Unlockables = {&MakeItem("Square")};
    MessageBus::ClearSubs();  // a level change must not cut the unlock panels off
    unlock.Unlock(1);
    // Without remote values gifts start at level 1, so this call has an accessory to offer.
    giftManager.OnLevelEnd(1);
    EXPECT_EQ(normal, 0);
    EXPECT_EQ(progress.size(), 1u);
    EXPECT_EQ(OfferedIds(), std::vector<int32_t>{1});
}

// ---- accessory gifts ------------------------------------------------------------------

struct RhythmCase {
    const char* Name;
    Engine::Json Remote;
    // The length of the list also sets how many levels the case plays, so trailing zeros check
    // that nothing more is offered once the accessories run out.
    std::vector<int32_t> Offered;  ///< accessory id offered after levels 1, 2, ... (0: none)
};

TEST_F(ProgressionTest, GiftsFollowTheRemoteRhythmOncePerAccessory) {
    // Gift levels are the start level plus whole multiples of the interval's size. The defaults,
    // start 1 and interval 4, give 1, 5 and 9; level 13 would be next, but the three accessories
    // are used up. Start 2 with interval -3 gives 2, 5 and 8. An interval of 0 leaves the start
    // level as the only gift level.
    const RhythmCase cases[] = {
        {"defaults", Engine::Json::object(), {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0, 0}},
        {"interval 0 from level 3", {{"gift_start_level", 3}, {"gift_level_freq", 0}}, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"no gift before the start level", {{"gift_start_level", 9}, {"gift_level_freq", 4}},
         {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0}},
        {"a negative interval counts by its size", {{"gift_start_level", 2}, {"gift_level_freq", -3}},
         {0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 0}},
        {"every level", {{"gift_start_level", 1}, {"gift_level_freq", 1}}, {1, 2, 3, 0, 0}},
    };
    for (const RhythmCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Engine::World fresh;  // empty stored settings for each case
        gifts.clear();
        // Subscribed again now that this case has its own World. The comparison below needs
        // exactly one record per level, so a second live handler would make it fail.
        MessageBus::OnEventPersistent<UnlockAccessoryEvent>().Subscribe(
            [this](const UnlockAccessoryEvent& ev) { gifts.push_back(ev); });
        // The previous case's World ended with its loop pass, so no manager from it still uses the
        // accessories freed here.
        accessories.clear();
        MakeAccessory(1);
        MakeAccessory(2, AccessoryType::NECKLACE);
        MakeAccessory(3, AccessoryType::BRACELET);
        Sdk::RemoteConfig::Instance().SetValues(c.Remote);
        // Built by hand rather than through Gifts, because Gifts attaches the manager to the
        // fixture's holder and not to this case's World.
        auto& manager = fresh.GetScene().CreateObject("Game").AddComponent<Flow::AccessoryManager>();
        for (auto& a : accessories) manager.Accessories.push_back(a.get());
        manager.Init();

        std::vector<int32_t> stored;
        for (int32_t level = 1; level <= static_cast<int32_t>(c.Offered.size()); ++level) {
            manager.OnLevelEnd(level);
            // The fallback of -1 tells "never written" apart from any count the manager could
            // store.
            stored.push_back(Settings::GetInt("AccUnlockInd", -1));
        }
        EXPECT_EQ(OfferedIds(), c.Offered);
        // The stored index counts the gifts offered so far, and is written only when one is.
        int32_t offered = 0;
        // In the default case the stored value is 1 after levels 1 to 4 and becomes 2 at level 5.
        // With start level 9 it reads -1 through level 8.
        for (size_t i = 0; i < c.Offered.size(); ++i) {
            if (c.Offered[i]) ++offered;
            EXPECT_EQ(stored[i], offered ? offered : -1) << "after level " << i + 1;
        }
    }
}

TEST_F(ProgressionTest, TheRhythmComesFromRemoteConfigurationAtInitOnly) {
    auto& manager = Gifts({{"gift_start_level", 5}, {"gift_level_freq", 2}});
    EXPECT_EQ(manager.UnlockStart(), 5);
    EXPECT_EQ(manager.UnlockFreq(), 2);
    Sdk::RemoteConfig::Instance().SetValues({{"gift_start_level", 1}, {"gift_level_freq", 1}});
    // The manager still uses start 5 and interval 2, so level 6 is no gift level while 7 is. Under
    // the values set just above, every level from 1 on would be one.
    EXPECT_FALSE(manager.IsGiftLevel(6));
    EXPECT_TRUE(manager.IsGiftLevel(7));
    // 3 - 5 = -2 divides evenly by the interval 2, so a remainder test alone would accept this
    // level; the start level has to be checked as well.
    EXPECT_FALSE(manager.IsGiftLevel(3));  // a whole interval before the start
    auto& defaults = scene.CreateObject("Other").AddComponent<Flow::AccessoryManager>();
    Sdk::RemoteConfig::Instance().SetValues(Engine::Json::object());
    defaults.Init();
    // These fallbacks, 1 and 4, are what the other tests rely on when they call Gifts without
    // values.
    EXPECT_EQ(defaults.UnlockStart(), 1);
    EXPECT_EQ(defaults.UnlockFreq(), 4);
}

TEST_F(ProgressionTest, TheStoredIndexPicksUpWhereTheLastRunLeftOff) {
    MakeAccessory(1);
    MakeAccessory(2);
    MakeAccessory(3);
    // Two gifts already offered means the next one is position 2, the accessory with id 3. It is
    // stored before Gifts because Init reads it.
    Settings::SetInt("AccUnlockInd", 2);
    auto& manager = Gifts();
    EXPECT_EQ(manager.UnlockIndex(), 2);
    manager.OnLevelEnd(1);
    // Level 5 is a gift level too (1 + 4), but the index is now 3 and the list has three entries,
    // so the event carries nothing and the stored index stays 3.
    manager.OnLevelEnd(5);
    EXPECT_EQ(OfferedIds(), (std::vector<int32_t>{3, 0}));
    EXPECT_EQ(Settings::GetInt("AccUnlockInd"), 3);
}

TEST_F(ProgressionTest, ADamagedNegativeIndexStartsFromTheFirstAccessory) {
    MakeAccessory(7);
    // A negative count would point before the list. It has to act as 0, so the first gift leaves 1
    // in the settings and not -2.
    Settings::SetInt("AccUnlockInd", -3);
    auto& manager = Gifts();
    manager.OnLevelEnd(1);
    EXPECT_EQ(OfferedIds(), std::vector<int32_t>{7});
    EXPECT_EQ(Settings::GetInt("AccUnlockInd"), 1);
}

TEST_F(ProgressionTest, OnlyAStoredOneCountsAsUnlocked) {
    struct Case {
        int32_t Id;
        int32_t Stored;  ///< -1: no stored value
        bool Unlocked;
    };
    // Only the exact value 1 unlocks, so a stored 2 does not count. Id -5 shows that the key is
    // "Acc" followed by the id as plain decimal text, sign included: "Acc-5".
    const Case cases[] = {{1, 1, true}, {2, 2, false}, {3, 0, false}, {4, -1, false}, {-5, 1, true}};
    for (const Case& c : cases) {
        Accessory& a = MakeAccessory(c.Id);
        a.IsUnlocked = !c.Unlocked;  // Init must overwrite what was there
        if (c.Stored >= 0) Settings::SetInt("Acc" + std::to_string(c.Id), c.Stored);
    }
    Gifts();
    // MakeAccessory appended one accessory per case in order, so the same index fits both lists.
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(accessories[i]->IsUnlocked, cases[i].Unlocked) << cases[i].Id;
}

TEST_F(ProgressionTest, UnlockingStoresOneUnderTheAccessoryKeyForTheNextRun) {
    Accessory& ring = MakeAccessory(3);
    // "Acc3" is the beginning of "Acc30", so this pair would reveal a flag stored or read under
    // the wrong key.
    Accessory& other = MakeAccessory(30);
    Gifts();
    ring.Unlock();
    EXPECT_TRUE(ring.IsUnlocked);
    EXPECT_EQ(Settings::GetInt("Acc3"), 1);
    EXPECT_FALSE(Settings::HasKey("Acc30"));
    // Both flags are set to the opposite of what the settings say, so the checks below hold only
    // if the second Init really loads them.
    ring.IsUnlocked = false;
    other.IsUnlocked = true;
    Gifts();  // the next start reads the stored flags again
    EXPECT_TRUE(ring.IsUnlocked);
    EXPECT_FALSE(other.IsUnlocked);
}

TEST_F(ProgressionTest, AnEmptyPlaceInTheGiftListIsReportedAndOffersNothing) {
    MakeAccessory(1);
    auto& manager = Gifts();
    // Put in after Init, the gap moves accessory 1 to position 1 while the index still points at
    // position 0. Level 1 therefore meets the empty place and does not skip ahead to the accessory
    // behind it.
    manager.Accessories.insert(manager.Accessories.begin(), nullptr);
    manager.OnLevelEnd(1);
    EXPECT_EQ(OfferedIds(), std::vector<int32_t>{0});
    // The index does not move, so an offer that shows nothing is not counted as a gift.
    EXPECT_EQ(manager.UnlockIndex(), 0);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error), std::vector<std::string>{"The accessory at position 0 is empty!"});
}

// ---- accessory display ----------------------------------------------------------------

class AccessoryDisplayTest : public ProgressionTest {
protected:
    /// An inactive display with one mesh per accessory, all switched off.
    AccessoryMesh& Display(size_t meshes) {
        Engine::GameObject& stand = scene.CreateObject("Stand");
        // The stand is off before the component is added, so the choice of mesh waits until a test
        // switches the stand on.
        stand.SetActive(false);
        auto& display = stand.AddComponent<AccessoryMesh>();
        for (auto& a : accessories) display.Accs.push_back(a.get());
        // Meshes match accessories by position: mesh 1 belongs to the second entry of Accs. The
        // count is free, so a test can leave an accessory without a mesh.
        for (size_t i = 0; i < meshes; ++i) {
            Engine::GameObject& mesh = scene.CreateObject("Mesh" + std::to_string(i), &stand);
            mesh.SetActive(false);
            display.Meshes.push_back(&mesh);
        }
        return display;
    }
    static std::vector<bool> Shown(const AccessoryMesh& display) {
        std::vector<bool> shown;
        for (auto& m : display.Meshes) shown.push_back(m->ActiveSelf());
        return shown;
    }
};

TEST_F(AccessoryDisplayTest, ShowsTheLastUnlockedAccessoryOfItsListWhenSwitchedOn) {
    struct Case {
        const char* Name;
        std::vector<bool> Unlocked;
        size_t Meshes;
        std::vector<bool> Shown;
    };
    // Only the highest unlocked position counts: with 0 and 2 unlocked, mesh 2 alone comes on.
    // When that position has no mesh, as with two meshes in the last case, nothing is shown and
    // the display does not fall back to position 0.
    const Case cases[] = {
        {"0 and 2 unlocked", {true, false, true}, 3, {false, false, true}},
        {"only the first", {true, false, false}, 3, {true, false, false}},
        {"none unlocked", {false, false, false}, 3, {false, false, false}},
        {"no mesh for the last unlocked", {true, false, true}, 2, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        accessories.clear();
        for (size_t i = 0; i < c.Unlocked.size(); ++i) MakeAccessory(static_cast<int32_t>(i)).IsUnlocked = c.Unlocked[i];
        AccessoryMesh& display = Display(c.Meshes);
        EXPECT_EQ(Shown(display), std::vector<bool>(c.Meshes, false));  // nothing before it is switched on
        display.Owner().SetActive(true);
        EXPECT_EQ(Shown(display), c.Shown);
        // The display holds pointers to this case's accessories, so it has to go before the next
        // pass clears them.
        scene.DestroyImmediate(display.Owner());
    }
}

TEST_F(AccessoryDisplayTest, SwitchesOnAgainAfterAnUnlockButNeverOff) {
    MakeAccessory(1).IsUnlocked = true;
    MakeAccessory(2);
    AccessoryMesh& display = Display(2);
    display.Owner().SetActive(true);
    EXPECT_EQ(Shown(display), (std::vector<bool>{true, false}));
    accessories[1]->Unlock();
    // The display chooses its mesh when it is switched on, so it takes an off and on to notice the
    // new unlock. The second choice turns on mesh 1 and leaves mesh 0 as it was, hence two meshes
    // shown.
    display.Owner().SetActive(false);
    display.Owner().SetActive(true);
    EXPECT_EQ(Shown(display), (std::vector<bool>{true, true}));
}

// ---- the game's data ------------------------------------------------------------------

TEST_F(ProgressionTest, EveryDataAssetLoadsAndCoversWhatTheGameNeeds) {
    RegisterGameTypes();  // every asset type the data folder may hold
    Engine::AssetDatabase db{VOREL_ASSET_DIR};
    const std::filesystem::path data = std::filesystem::path(VOREL_ASSET_DIR) / "data";
    ColorConstants* palette = nullptr;
    std::map<int32_t, std::string> accessoryIds;
    std::set<AccessoryType> accessoryTypes;
    std::set<std::string> cutNames;
    for (auto& entry : std::filesystem::recursive_directory_iterator(data)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        // The path is made relative to the asset root that the database was opened with, and
        // generic_string writes it with forward slashes on every platform.
        const std::string path = std::filesystem::relative(entry.path(), VOREL_ASSET_DIR).generic_string();
        SCOPED_TRACE(path);
        Engine::Object& asset = db.LoadAsset(path);
        // The loaded object's own type decides which checks apply. Assets of other types are still
        // loaded, so their errors reach the log check at the end.
        if (auto* p = dynamic_cast<ColorConstants*>(&asset)) palette = p;
        if (auto* a = dynamic_cast<Accessory*>(&asset)) {
            // emplace refuses an id that is already present and keeps the first path, so the
            // failure message can name both files: this one through the trace, the earlier one
            // through the map. Ids must be unique because they form the settings key of the
            // unlocked flag.
            EXPECT_TRUE(accessoryIds.emplace(a->Id, path).second) << "id " << a->Id << " also in " << accessoryIds[a->Id];
            accessoryTypes.insert(a->Type);
            EXPECT_FALSE(a->Icon.empty());
        }
        if (auto* u = dynamic_cast<Unlockable*>(&asset)) {
            cutNames.insert(u->Name);
            EXPECT_FALSE(u->Icon.empty());
            EXPECT_FALSE(u->DarkIcon.empty());
            EXPECT_NE(u->Icon, u->DarkIcon);
        }
    }
    // An assertion that ends the test here, since the lines below dereference the palette.
    ASSERT_NE(palette, nullptr) << "no palette under " << data;
    // Walking the enum's own name table means that a newly added colour, accessory type or cut
    // fails here until the data covers it.
    for (auto& [color, name] : Engine::EnumNames<COLOR>::Values) EXPECT_TRUE(palette->Colors.ContainsKey(color)) << name;
    EXPECT_EQ(palette->Colors.Count(), palette->Colors.Elements().size());  // no duplicate entries
    for (auto& [type, name] : Engine::EnumNames<AccessoryType>::Values) EXPECT_TRUE(accessoryTypes.contains(type)) << name;
    // Cuts are matched by text: some unlockable's Name must equal the enum name exactly, including
    // case.
    for (auto& [cut, name] : Engine::EnumNames<Flow::CutType>::Values) EXPECT_TRUE(cutNames.contains(std::string(name))) << name;
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

}  // namespace
