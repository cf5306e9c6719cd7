#pragma once

// Reads every corvane: link the application is asked to open and turns it
// into one action. Any web page can open such a link, so a link only
// navigates (search screen, a transcript, Home with a voice-memo title) and
// writes search results into a new file of our responses folder; transcribe
// and export links are refused with a log line until the app can ask the
// user first (the bus interface and the `corvane` subcommands run them).
//
//   corvane://transcribe?file=<path>          refused (asks for consent)
//   corvane://search?q=<text>[&respond=<name>] search screen, or results file
//   corvane://transcript/<uuid>               open the transcript
//   corvane://export?id=<uuid>[&respond=...]  refused (asks for consent)
//   corvane://voice-memo/new[?title=<text>]   Home with a voice-memo title
//
// Query items: the first of a name counts; absent or empty is an error where
// the item is required. Failures are AutomationError (unknownAction,
// malformedParameter, refused, or the operation's own); nothing is shown.

#include "Corvane/Automation/AutomationError.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <qcoro/qcorotask.h>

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

    // Parses and runs the link.
    static QCoro::Task<void> handle(QUrl url, std::shared_ptr<AutomationOperations> operations);

    // The results file of a search: a JSON array, one object per transcript
    // with "id", "score", "snippet" (200 characters at most) and "title"
    // (the recording's, else empty).
    static QCoro::Task<QString> respondWithSearchResults(QString query, QString respond,
                                                         std::shared_ptr<AutomationOperations> operations);
};

} // namespace Corvane
