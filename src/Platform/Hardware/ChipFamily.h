#pragma once

#include "Platform/RawEnum.h"

namespace Corvane {

// How well the host runs the on-device speech engine (whisper.cpp on the CPU):
//  - capable: x86-64 with AVX2, or arm64;
//  - capableNewer: a capable host with AVX-512 or AMX, or with 16 or more
//    hardware threads (models a size up run in acceptable time);
//  - notCapable: anything else (the engine's build needs AVX2 on x86-64).
// Raw values equal the case names.
enum class ChipFamily { capable, capableNewer, notCapable };
CORVANE_RAW_ENUM_NAMES(ChipFamily, capable, capableNewer, notCapable)

} // namespace Corvane
