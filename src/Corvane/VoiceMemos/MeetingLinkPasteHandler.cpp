/*
 * Runs one paste-link tap as a coroutine: read the clipboard, validate the text, then ask the
 * desktop to open the link. The handling flag is up from the first step to the last and drops
 * later taps, while the error holds the outcome of the latest tap. The handler can be destroyed
 * during either wait, so after each one the coroutine checks that it still exists before touching
 * a member.
 */
#include "Corvane/VoiceMemos/MeetingLinkPasteHandler.h"

#include "Integrations/MeetingHooks/MeetingLinkOpener.h"
#include "Integrations/MeetingHooks/MeetingLinkPasteboard.h"
#include "Integrations/MeetingHooks/MeetingLinkValidator.h"

#include <QPointer>

namespace Corvane {

const char *MeetingLinkPasteError::textId() const
{
    switch (kind) {
    case Kind::notMeetingHost:
        //% "%1 is not a meeting link. Copy a Zoom, Teams, Meet, Webex, Whereby or Slack call link."
        return QT_TRID_NOOP("voiceMemo.pasteLink.error.notMeetingHost");
    case Kind::clipboardEmpty:
        //% "The clipboard is empty. Copy a meeting link first."
        return QT_TRID_NOOP("voiceMemo.pasteLink.error.empty");
    case Kind::notAURL:
        //% "The clipboard does not hold a web link."
        return QT_TRID_NOOP("voiceMemo.pasteLink.error.invalid");
    case Kind::openFailed:
        //% "The meeting link could not be opened."
        return QT_TRID_NOOP("voiceMemo.pasteLink.error.openFailed");
    }
    return "";
}

// Only the notMeetingHost text has a %1 to fill, so the host is put in for that kind alone.
QString MeetingLinkPasteError::text() const
{
    const QString translated = qtTrId(textId());
    return kind == Kind::notMeetingHost ? translated.arg(host) : translated;
}

// Untranslated, so log lines read the same in every language.
QString MeetingLinkPasteError::description() const
{
    switch (kind) {
    case Kind::notMeetingHost:
        return QStringLiteral("notMeetingHost(\"%1\")").arg(host);
    case Kind::clipboardEmpty:
        return QStringLiteral("clipboardEmpty");
    case Kind::notAURL:
        return QStringLiteral("notAURL");
    case Kind::openFailed:
        return QStringLiteral("openFailed");
    }
    return {};
}

MeetingLinkPasteHandler::MeetingLinkPasteHandler(std::shared_ptr<MeetingLinkPasteboard> pasteboard,
                                                 std::shared_ptr<MeetingLinkOpener> opener, QObject *parent)
    : QObject(parent)
    , m_pasteboard(std::move(pasteboard))
    , m_opener(std::move(opener))
    , m_log(Logger::make(QStringLiteral("MeetingLinkPasteHandler")))
{
}

void MeetingLinkPasteHandler::setErrorMessage(const std::optional<MeetingLinkPasteError> &error)
{
    // Equality covers the host as well as the kind, so a second rejected link from another host
    // still signals a change.
    if (m_errorMessage == error)
        return;
    m_errorMessage = error;
    Q_EMIT errorMessageChanged();
}

void MeetingLinkPasteHandler::setHandling(bool handling)
{
    if (m_isHandling == handling)
        return;
    m_isHandling = handling;
    Q_EMIT isHandlingChanged();
}

QCoro::Task<void> MeetingLinkPasteHandler::handlePasteTap()
{
    // There is no suspension between this check and setHandling(true), so on the one thread a
    // second tap cannot slip in between.
    if (m_isHandling)
        co_return;
    // QPointer turns null when the handler is destroyed, which a plain `this` would not show after
    // a wait.
    QPointer<MeetingLinkPasteHandler> self(this);
    setHandling(true);
    // Takes down the banner of an earlier tap before the new attempt starts.
    setErrorMessage(std::nullopt);
    // The local copy keeps the pasteboard alive through the read even if the handler goes away;
    // the opener below is held the same way.
    const auto pasteboard = m_pasteboard;
    auto reading = pasteboard->readLink();
    const std::optional<QString> text = co_await std::move(reading);
    if (!self)
        co_return;
    const MeetingLinkValidationResult result = MeetingLinkValidator::validate(text);
    if (const auto *failure = std::get_if<MeetingLinkValidationFailure>(&result)) {
        MeetingLinkPasteError error;
        switch (failure->kind) {
        case MeetingLinkValidationFailure::Kind::notMeetingHost:
            error = {MeetingLinkPasteError::Kind::notMeetingHost, failure->host};
            break;
        case MeetingLinkValidationFailure::Kind::clipboardEmpty:
            error = {MeetingLinkPasteError::Kind::clipboardEmpty, {}};
            break;
        case MeetingLinkValidationFailure::Kind::notAURL:
            error = {MeetingLinkPasteError::Kind::notAURL, {}};
            break;
        }
        // The error is set before the flag drops, so whoever reacts to isHandlingChanged already
        // sees the outcome.
        setErrorMessage(error);
        m_log.info(u"Paste-link tap rejected — reason=%1", pub(error.description()));
        setHandling(false);
        co_return;
    }
    const QUrl url = std::get<QUrl>(result);
    // Only the host is logged, not the whole link, whose path and query can carry meeting ids or
    // passcodes.
    const QString host = url.host().isEmpty() ? QStringLiteral("<no-host>") : url.host();
    m_log.info(u"Opening meeting link on the desktop — host=%1", pub(host));
    const auto opener = m_opener;
    auto opening = opener->open(url);
    const bool opened = co_await std::move(opening);
    // Comes before the logging too, since m_log is a member and would be gone with the handler.
    if (!self)
        co_return;
    if (!opened) {
        m_log.error(u"The desktop did not open the link for host=%1. Surfacing openFailed banner.", pub(host));
        setErrorMessage(MeetingLinkPasteError{MeetingLinkPasteError::Kind::openFailed, {}});
    }
    setHandling(false);
}

} // namespace Corvane

#include "moc_MeetingLinkPasteHandler.cpp"
