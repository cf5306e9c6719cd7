#pragma once

// What an automation request (a corvane: link, a bus call, a `corvane`
// subcommand) can fail with. One code per failure the callers can tell
// apart; the message says what exactly (the parameter, the identifier, the
// underlying error). AutomationErrorTable gives each code its script error
// number, bus error name and exit code.

#include "Platform/ComponentError.h"

namespace Corvane {

enum class AutomationErrorCode {
    unknownAction,        // a link of another scheme, or a host/route we do not know
    malformedParameter,   // a link's item or path is absent, empty or not well-formed
    missingParameter,     // a request lacks a value it needs
    invalidParameter,     // a value was refused (no such transcript for a command)
    transcriptNotFound,   // no transcript (outside the trash) has that identifier
    vaultNotConfigured,   // an export to the vault while there is no usable vault
    fileNotReadable,      // a file handed over could not be copied in
    pipelineFailed,       // the work itself failed (export write, search, transcription)
    servicesNotAvailable, // the application is still starting
    refused,              // a link asked for something it may not do on its own
};

using AutomationError = ComponentError<AutomationErrorCode>;

inline AutomationError automationError(AutomationErrorCode code, QString message)
{
    return AutomationError(code, std::move(message), ErrorDomain::integration);
}

} // namespace Corvane
