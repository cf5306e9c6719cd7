#include "Corvane/Shell/DropResultToastViewModel.h"

namespace Corvane {

DropResultToastViewModel::DropResultToastViewModel(std::chrono::milliseconds displayTime, QObject *parent)
    : ToastViewModel(parent)
    , m_displayTime(displayTime)
{
}

void DropResultToastViewModel::showImporting(const QString &filename, bool fromVoiceMemos)
{
    show(Kind::Importing, filename, fromVoiceMemos);
}

void DropResultToastViewModel::showQueued(const QString &filename)
{
    show(Kind::Queued, filename);
}

void DropResultToastViewModel::showSuccess(const QString &filename)
{
    show(Kind::Success, filename);
}

void DropResultToastViewModel::showFailed(const QString &filename, const QString &reason)
{
    show(Kind::Failed, filename, false, reason);
}

void DropResultToastViewModel::showUnsupported(const QString &filename)
{
    show(Kind::Unsupported, filename);
}

void DropResultToastViewModel::scheduleDismiss(std::chrono::milliseconds delay)
{
    scheduleHide(delay);
}

void DropResultToastViewModel::show(Kind kind, const QString &filename, bool fromVoiceMemos, const QString &reason)
{
    if (m_kind != kind || m_filename != filename || m_fromVoiceMemos != fromVoiceMemos || m_reason != reason) {
        m_kind = kind;
        m_filename = filename;
        m_fromVoiceMemos = fromVoiceMemos;
        m_reason = reason;
        Q_EMIT contentChanged();
    }
    present();
    scheduleDismiss(m_displayTime);
}

} // namespace Corvane
