// The device list: one row per device profile, its index the profile's
// number (extract.h). The window shows these names in its device list, the
// command line in its help and notices; UTF-8, written in the catalogue.
#pragma once

#include "texts/engine_texts.h"

namespace extract {

inline constexpr const auto& kDeviceRowNames = texts::kDeviceRowNames;

}  // namespace extract
