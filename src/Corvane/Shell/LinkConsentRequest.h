#pragma once

// What a corvane: link asks to do that changes the library or writes files:
// the person is asked in the window before it runs.

#include <QString>

namespace Corvane {

struct LinkConsentRequest
{
    enum class Kind { transcribe, exportTranscript };

    Kind kind = Kind::transcribe;
    // What it is done to, as the person knows it: the file's path, or the
    // transcript's title.
    QString subject;

    friend bool operator==(const LinkConsentRequest &, const LinkConsentRequest &) = default;
};

} // namespace Corvane
