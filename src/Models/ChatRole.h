#pragma once

#include "Platform/RawEnum.h"

namespace Corvane {

// Who wrote a chat message. Raw value = case name.
enum class ChatRole { user, assistant };
CORVANE_RAW_ENUM_NAMES(ChatRole, user, assistant)

} // namespace Corvane
