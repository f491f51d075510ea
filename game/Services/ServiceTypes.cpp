/*
 * Binds the analytics component's class to the string that creates it.
 */
#include "Services/ServiceTypes.h"

#include "Services/AnalyticsService.h"
#include "engine/core/Reflect.h"

namespace Vorel::Services {

void RegisterServiceTypes() { Engine::RegisterType<AnalyticsService>("AnalyticsService"); }

}  // namespace Vorel::Services
