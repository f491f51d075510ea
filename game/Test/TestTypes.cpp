/*
 * Ties both cutting test components to the strings by which documents create them.
 */
#include "Test/TestTypes.h"

#include "Test/ConcavCutter.h"
#include "Test/CutTester.h"
#include "engine/core/Reflect.h"

namespace Vorel::Test {

void RegisterTestTypes() {
    Engine::RegisterType<CutTester>("CutTester");
    Engine::RegisterType<ConcavCutter>("ConcavCutter");
}

}  // namespace Vorel::Test
