/*
 * Holds the page's own display switches, the shared compact-rows setting, and the audit rows with
 * their texts. The setters of the page's own options drop a value equal to the current one, then
 * store, log and signal in that order, so a control that writes back what it has just read sets
 * off no further round. Compact rows take another path: the value stays in the defaults store, and
 * the store's change callback raises the signal, whether the write came from here or from another
 * page. The audit list is rebuilt whole on each call of setAuditLog.
 */
#include "Corvane/Screens/Reading/TranscriptDisplayOptions.h"

#include "Corvane/Screens/Meeting/MeetingSettings.h"
#include "Corvane/Screens/People/SpeakerEditViewModel.h"
#include "Corvane/Screens/Reading/ReadingFormat.h"
#include "Corvane/Screens/Reading/TranscriptReadingLog.h"
#include "Platform/Logging/Logger.h"
#include "Platform/UserDefaults.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvane {

namespace {

const char *onOff(bool on)
{
    return on ? "on" : "off";
}

// The entry is borrowed from the log passed to setAuditLog, so an AuditRow must not outlive that
// call.
struct AuditRow
{
    qsizetype position = 0;
    const FindReplaceApplication *entry = nullptr;
};

// The constructor takes the model's role names from this table and setAuditLog takes the rows from
// it, so names and values stay in step. As a function static it is built once, on first use.
const RoleTable<AuditRow> &auditRoles()
{
    static const RoleTable<AuditRow> roles{
        {"pattern", [](const AuditRow &r) { return r.entry->pattern; }},
        {"replacement", [](const AuditRow &r) { return r.entry->replacement; }},
        {"appliedAt", [](const AuditRow &r) { return TranscriptDisplayOptions::appliedAtText(r.entry->appliedAt); }},
        {"matchCount", [](const AuditRow &r) { return QLocale().toString(r.entry->matchCount); }},
    };
    return roles;
}

} // namespace

TranscriptDisplayOptions::TranscriptDisplayOptions(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_auditLog(auditRoles().names())
{
    // Another transcript or meeting page may switch compact rows as well.
    m_defaults.onChange(MeetingSettings::compactMode, this, [this](bool) { Q_EMIT compactModeChanged(); });
}

void TranscriptDisplayOptions::setFontSize(double points)
{
    // NaN would pass through the rounding and the clamp, and as it never equals itself it would
    // signal on each call.
    if (!std::isfinite(points))
        return;
    // Both limits are whole, so the result is whole in any case: 13.5 gives 14, 10.6 gives 11 and
    // 30 gives 22.
    const double size = std::clamp(std::round(points), kMinFontSize, kMaxFontSize);
    if (size == m_fontSize)
        return;
    m_fontSize = size;
    transcriptReadingLog().info(u"Text size → %1", pub(size));
    Q_EMIT fontSizeChanged();
}

void TranscriptDisplayOptions::setShowsTimestamps(bool on)
{
    if (on == m_showsTimestamps)
        return;
    m_showsTimestamps = on;
    transcriptReadingLog().info(u"Show timestamps → %1", pub(onOff(on)));
    Q_EMIT showsTimestampsChanged();
}

void TranscriptDisplayOptions::setShowsSpeakers(bool on)
{
    if (on == m_showsSpeakers)
        return;
    m_showsSpeakers = on;
    transcriptReadingLog().info(u"Show speakers → %1", pub(onOff(on)));
    Q_EMIT showsSpeakersChanged();
}

// Read from the store on each call; no copy is kept here that could fall behind a change made
// elsewhere.
bool TranscriptDisplayOptions::compactMode() const
{
    return m_defaults.value(MeetingSettings::compactMode);
}

void TranscriptDisplayOptions::setCompactMode(bool on)
{
    // The store signals the change (through onChange) only when it is one.
    m_defaults.setValue(MeetingSettings::compactMode, on);
}

void TranscriptDisplayOptions::setInspectorVisible(bool visible)
{
    if (visible == m_inspectorVisible)
        return;
    m_inspectorVisible = visible;
    transcriptReadingLog().info(u"Inspector → %1", pub(visible ? "shown" : "hidden"));
    Q_EMIT inspectorVisibleChanged();
}

QStringList TranscriptDisplayOptions::speakerColors()
{
    // The same colours a speaker's own page offers.
    return SpeakerEditViewModel::palette();
}

QString TranscriptDisplayOptions::auditCountText() const
{
    //% "%n rule(s) applied"
    return qtTrId("transcript.inspector.findReplaceAudit.count.%lld", m_auditLog.count());
}

void TranscriptDisplayOptions::setAuditLog(const std::optional<std::vector<FindReplaceApplication>> &log)
{
    std::vector<AuditRow> rows;
    if (log) {
        for (size_t i = 0; i < log->size(); ++i)
            rows.push_back({qsizetype(i), &(*log)[i]});
    }
    // The signal serves the count text alone, so a new log of the same length replaces the rows
    // without it.
    const int before = m_auditLog.count();
    // Keyed by position: one rule may fire more than once.
    m_auditLog.setRows(auditRoles().rows(rows, [](const AuditRow &r) { return QString::number(r.position); }));
    if (m_auditLog.count() != before)
        Q_EMIT auditLogChanged();
}

QString TranscriptDisplayOptions::formattedOffset(double seconds, const QLocale &locale)
{
    // Negative zero compares equal to 0 as well, so it never shows a sign.
    if (seconds == 0 || !std::isfinite(seconds))
        return QStringLiteral("0s");
    // Converting a double outside the range of qint64 is undefined, so a whole value that large
    // takes the two-digit branch instead. The limit rounds up to 2^63 as a double, hence the
    // strict comparison.
    const bool whole = std::trunc(seconds) == seconds
        && std::abs(seconds) < double(std::numeric_limits<qint64>::max());
    QString number = whole ? locale.toString(qint64(seconds)) : locale.toString(seconds, 'f', 2);
    // Only the plus is added by hand; the locale's number text already carries the minus, as in
    // -2s.
    if (seconds > 0)
        number.prepend(u'+');
    return number + u's';
}

QString TranscriptDisplayOptions::appliedAtText(const QDateTime &when, const QLocale &locale)
{
    return ReadingFormat::abbreviatedDateTime(when, locale);
}

} // namespace Corvane

#include "moc_TranscriptDisplayOptions.cpp"
