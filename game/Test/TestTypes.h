#pragma once

namespace Vorel::Test {

/// Makes the cutting test bench known by name to documents.
void RegisterTestTypes();

}  // namespace Vorel::Test
