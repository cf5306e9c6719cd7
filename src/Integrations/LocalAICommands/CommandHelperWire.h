#pragma once

// What the app and the command helper agree on besides the records: the
// wire version and where the helper listens.

#include <QString>

namespace Corvane {

struct CommandHelperWire
{
    static constexpr qint64 wireVersion = 1;

    // The environment variable that moves the socket (tests, a second
    // installation); empty or unset means the fixed default.
    static constexpr const char *socketPathVariable = "CORVANE_COMMAND_HELPER_SOCKET";

    // $CORVANE_COMMAND_HELPER_SOCKET when set and not empty, else
    // <runtime dir>/corvane/command-helper.sock. Never derived from the
    // app's own name, so app and helper always meet at the same place.
    static QString socketPath();
};

} // namespace Corvane
