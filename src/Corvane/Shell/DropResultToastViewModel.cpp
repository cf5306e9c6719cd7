#include "Corvane/Shell/DropResultToastViewModel.h"

namespace Corvane {

namespace {

// The name as the card shows it. No file's name is longer than 255 bytes,
// but a launch or a drop may name a "file" of any length, and laying out
// such a text holds up the window: the middle of a long one is left out.
QString shownName(const QString &filename)
{
    const qsizetype keep = DropResultToastViewModel::maxShownNameLength / 2;
    if (filename.size() <= DropResultToastViewModel::maxShownNameLength)
        return filename;
    qsizetype head = keep;
    qsizetype tail = filename.size() - keep;
    // Never half of a character that takes two UTF-16 units.
    if (filename[head - 1].isHighSurrogate())
        --head;
    if (filename[tail].isLowSurrogate())
        ++tail;
    return filename.left(head) + QChar(0x2026) + filename.mid(tail);
}

} // namespace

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

void DropResultToastViewModel::show(Kind kind, const QString &givenName, bool fromVoiceMemos, const QString &reason)
{
    const QString filename = shownName(givenName);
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

#include "moc_DropResultToastViewModel.cpp"
