#pragma once

namespace Vorel::App {

/// Makes every engine component and asset type known by name to documents.
void RegisterEngineTypes();

}  // namespace Vorel::App
