#pragma once

#include "Platform/ComponentError.h"

namespace Corvane {

// The contacts folder could not be listed.
enum class ContactStoreErrorCode { folderUnavailable };

using ContactStoreError = ComponentError<ContactStoreErrorCode>;

} // namespace Corvane
