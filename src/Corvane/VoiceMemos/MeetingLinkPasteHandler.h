#pragma once

// The new-memo screen's paste-link action: reads the clipboard, checks that
// it holds a link to a known meeting service and hands the link to the
// desktop. A failure becomes `errorMessage` (the screen's banner) and one log
// line; nothing is thrown. One tap at a time: a tap while one runs is
// dropped. Main thread.

#include "Platform/Logging/Logger.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace Corvane {

class MeetingLinkOpener;
class MeetingLinkPasteboard;

struct MeetingLinkPasteError
{
    enum class Kind { notMeetingHost, clipboardEmpty, notAURL, openFailed };
    Kind kind = Kind::notAURL;
    QString host; // notMeetingHost: the link's host, lower-cased

    // The banner's text id ("voiceMemo.pasteLink.error.…"); notMeetingHost's
    // text takes the host as its one argument.
    const char *textId() const;
    QString text() const;
    // The case name, and for notMeetingHost the host: notMeetingHost("x.com").
    QString description() const;
    bool operator==(const MeetingLinkPasteError &) const = default;
};

class MeetingLinkPasteHandler final : public QObject
{
    Q_OBJECT

public:
    MeetingLinkPasteHandler(std::shared_ptr<MeetingLinkPasteboard> pasteboard,
                            std::shared_ptr<MeetingLinkOpener> opener, QObject *parent = nullptr);

    const std::optional<MeetingLinkPasteError> &errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const std::optional<MeetingLinkPasteError> &error); // the banner's dismiss sets none
    bool isHandling() const { return m_isHandling; }

    QCoro::Task<void> handlePasteTap();

Q_SIGNALS:
    void errorMessageChanged();
    void isHandlingChanged();

private:
    void setHandling(bool handling);

    std::shared_ptr<MeetingLinkPasteboard> m_pasteboard;
    std::shared_ptr<MeetingLinkOpener> m_opener;
    std::optional<MeetingLinkPasteError> m_errorMessage;
    bool m_isHandling = false;
    Logger m_log;
};

} // namespace Corvane
