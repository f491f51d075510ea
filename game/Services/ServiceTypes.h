#pragma once

namespace Vorel::Services {

/// Makes the service components creatable by name from documents (AnalyticsService).
void RegisterServiceTypes();

}  // namespace Vorel::Services
