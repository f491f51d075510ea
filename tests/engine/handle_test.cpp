/*
 * Destroys an object before each test body, so that handles to it and to its component are already
 * dead, then checks what dereferencing does. Where c_checkedHandles is set, a dereference must end
 * the process with a message naming the handle's type. Elsewhere the arrow must yield null.
 */
#include <functional>
#include <string>

#include "SceneFixture.h"

namespace EngineTest {
namespace {

class HandleTest : public SceneTest {
protected:
    HandleTest() {
        auto& object = scene.CreateObject("gone");
        deadObject = &object;
        deadRecorder = &object.AddComponent<Recorder>("gone");
        scene.DestroyImmediate(object);
    }

public:
    // Public because the lambdas in the test body reach these through a plain HandleTest&, which
    // C++ does not allow for protected members.
    Handle<GameObject> deadObject;
    Handle<Recorder> deadRecorder;
};

struct Dereference {
    const char* Name;
    std::function<void(HandleTest&)> Use;
    const char* Message;  ///< what stderr must say
};

TEST_F(HandleTest, DereferencingADeadOrEmptyHandleStopsWithItsTypeInACheckedBuild) {
    if (!Engine::c_checkedHandles) GTEST_SKIP() << "handles are checked only in builds without NDEBUG";
    // The threadsafe style runs the test binary anew for each death, so the fixture also builds
    // its dead handles again in that child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Dereference cases[] = {
        {"arrow on a destroyed object", [](HandleTest& t) { (void)t.deadObject->Name; },
         "A dead handle was dereferenced: Handle<Engine::GameObject>, whose target is destroyed"},
        {"star on a destroyed component", [](HandleTest& t) { (void)(*t.deadRecorder).Label; },
         "A dead handle was dereferenced: Handle<EngineTest::Recorder>, whose target is destroyed"},
        {"arrow on a handle never set", [](HandleTest&) { (void)Handle<GameObject>()->Name; },
         "An empty handle was dereferenced: Handle<Engine::GameObject>, which was never set"},
    };
    for (const Dereference& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_DEATH(c.Use(*this), c.Message);
    }
}

TEST_F(HandleTest, ALiveTargetDereferencesAndADeadOneReadsNullWhereHandlesAreNotChecked) {
    auto& live = scene.CreateObject("live");
    Handle<GameObject> handle(&live);
    EXPECT_EQ(handle->Name, "live");
    EXPECT_EQ(&*handle, &live);
    if (Engine::c_checkedHandles) GTEST_SKIP() << "a checked build stops instead of reading null";
    // Calling the operator by name returns the pointer itself without touching a member through
    // null.
    EXPECT_EQ(deadObject.operator->(), nullptr);
    EXPECT_EQ(deadRecorder.operator->(), nullptr);
}

}  // namespace
}  // namespace EngineTest
