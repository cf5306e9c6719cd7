#pragma once

// How a transcript page shows its segments, and what its options inspector
// reads: the text size (11 to 22 points in whole steps, 14 at first), whether
// rows show their start time and their speaker (both on at first), whether
// the inspector is open (open at first) — none of which is stored, so each
// page starts at these — and compact rows, which every transcript page
// shares under "transcript.compactMode". Beside them the find-and-replace
// audit of the shown transcript, one row per rule application in stored
// order, and the text of the start-offset row.

#include "Models/FindReplaceApplication.h"
#include "Platform/ViewModel/RowListModel.h"

#include <QLocale>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace Corvane {

class UserDefaults;

class TranscriptDisplayOptions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the transcript page's view model")
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged FINAL)
    Q_PROPERTY(double minimumFontSize READ minimumFontSize CONSTANT FINAL)
    Q_PROPERTY(double maximumFontSize READ maximumFontSize CONSTANT FINAL)
    Q_PROPERTY(bool showsTimestamps READ showsTimestamps WRITE setShowsTimestamps NOTIFY showsTimestampsChanged FINAL)
    Q_PROPERTY(bool showsSpeakers READ showsSpeakers WRITE setShowsSpeakers NOTIFY showsSpeakersChanged FINAL)
    Q_PROPERTY(bool compactMode READ compactMode WRITE setCompactMode NOTIFY compactModeChanged FINAL)
    Q_PROPERTY(
        bool isInspectorVisible READ isInspectorVisible WRITE setInspectorVisible NOTIFY inspectorVisibleChanged FINAL)
    // Roles: pattern, replacement, appliedAt (text), matchCount (text).
    Q_PROPERTY(Corvane::RowListModel *auditLog READ auditLog CONSTANT FINAL)
    Q_PROPERTY(QString auditCountText READ auditCountText NOTIFY auditLogChanged FINAL)
    // The colours the speaker colour sheet offers (hex texts).
    Q_PROPERTY(QStringList speakerColors READ speakerColors CONSTANT FINAL)

public:
    static constexpr double kMinFontSize = 11;
    static constexpr double kMaxFontSize = 22;
    static constexpr double kDefaultFontSize = 14;

    explicit TranscriptDisplayOptions(UserDefaults &defaults, QObject *parent = nullptr);

    double fontSize() const { return m_fontSize; }
    // Rounded to whole points and kept within 11…22; a value that is not
    // finite is ignored.
    void setFontSize(double points);
    double minimumFontSize() const { return kMinFontSize; }
    double maximumFontSize() const { return kMaxFontSize; }
    bool showsTimestamps() const { return m_showsTimestamps; }
    void setShowsTimestamps(bool on);
    bool showsSpeakers() const { return m_showsSpeakers; }
    void setShowsSpeakers(bool on);
    bool compactMode() const;
    void setCompactMode(bool on);
    bool isInspectorVisible() const { return m_inspectorVisible; }
    void setInspectorVisible(bool visible);

    static QStringList speakerColors();
    RowListModel *auditLog() { return &m_auditLog; }
    // The count of rule applications ("1 rule applied"), not of matches.
    QString auditCountText() const;
    // Replaces the audit rows; none (absent or empty) hides the section.
    void setAuditLog(const std::optional<std::vector<FindReplaceApplication>> &log);

    // The start-offset row's text: "0s" for exactly 0; else whole seconds in
    // the locale's integer format and other values with two fraction
    // digits, "+" before a positive value, then "s" (en-US: +90s, -2s,
    // +1.50s, +3,600s). A value that is not finite shows as "0s".
    static QString formattedOffset(double seconds, const QLocale &locale = QLocale());
    Q_INVOKABLE static QString offsetText(double seconds) { return formattedOffset(seconds); }
    // An audit row's time: the abbreviated date, then the short time.
    static QString appliedAtText(const QDateTime &when, const QLocale &locale = QLocale());

Q_SIGNALS:
    void fontSizeChanged();
    void showsTimestampsChanged();
    void showsSpeakersChanged();
    void compactModeChanged();
    void inspectorVisibleChanged();
    void auditLogChanged();

private:
    UserDefaults &m_defaults;
    double m_fontSize = kDefaultFontSize;
    bool m_showsTimestamps = true;
    bool m_showsSpeakers = true;
    bool m_inspectorVisible = true;
    RowListModel m_auditLog;
};

} // namespace Corvane
