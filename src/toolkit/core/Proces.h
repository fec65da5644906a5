#pragma once

namespace tk {

// What a process of this system sets up about itself before any other code runs; differs per platform
// (toolkit/core/platform/). Run once by a static initializer of the engine layer, which every process
// links; returns true.
bool pripravProces();

} // namespace tk
