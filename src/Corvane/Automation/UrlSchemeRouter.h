#pragma once

// Reads every corvane: link the application is asked to open and turns it
// into one action. Any web page can open such a link, so a link on its own
// only navigates (search screen, a transcript, Home with a voice-memo title)
// and writes results into a new file of our responses folder; transcribe and
// export links run only once the person has allowed them in the window (the
// file's path or the transcript's title shown), and are refused when they
// deny it or when there is nobody to ask.
//
//   corvane://transcribe?file=<path>          asked, then transcribed
//   corvane://search?q=<text>[&respond=<name>] search screen, or results file
//   corvane://transcript/<uuid>               open the transcript
//   corvane://export?id=<uuid>[&respond=...]  asked, then into the vault
//                                             ("path" of the note written
//                                             to the response file)
//   corvane://voice-memo/new[?title=<text>]   Home with a voice-memo title
//
// Query items: the first of a name counts; absent or empty is an error where
// the item is required. Failures are AutomationError (unknownAction,
// malformedParameter, refused, or the operation's own); nothing is shown.

#include "Corvane/Automation/AutomationError.h"
#include "Corvane/Shell/LinkConsentRequest.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class AutomationOperations;

struct UrlRoute
{
    enum class Kind { transcribe, search, openTranscript, exportTranscript, newVoiceMemo };

    Kind kind = Kind::search;
    QString text;                   // file path, query or voice-memo title
    QUuid id;                       // transcript or export identifier
    std::optional<QString> respond; // search and export

    friend bool operator==(const UrlRoute &, const UrlRoute &) = default;
};

class UrlSchemeRouter
{
public:
    static constexpr char scheme[] = "corvane";

    // Checks the link and says what it asks for; throws unknownAction or
    // malformedParameter.
    static UrlRoute parse(const QUrl &url);
    // The first item of that name; throws malformedParameter with the name
    // when it is absent or empty.
    static QString requiredQueryValue(const QUrl &url, const QString &name);

    // Asks the person; true when they allow it.
    using AskConsent = std::function<QCoro::Task<bool>(LinkConsentRequest)>;

    // Parses and runs the link; transcribe and export only after `ask` said
    // yes (none: refused).
    static QCoro::Task<void> handle(QUrl url, std::shared_ptr<AutomationOperations> operations,
                                    AskConsent ask = {});

    // The results file of a search: a JSON array, one object per transcript
    // with "id", "score", "snippet" (200 characters at most) and "title"
    // (the recording's, else empty).
    static QCoro::Task<QString> respondWithSearchResults(QString query, QString respond,
                                                         std::shared_ptr<AutomationOperations> operations);
};

} // namespace Corvane
