#pragma once

// The wizard's key page: which key starts dictation, a preset (right Super,
// right Alt; fn is kept for stored values but X11 never hears it) or a
// recorded chord. Choosing writes "dictation.keyPreset" and, for a preset,
// its chord to "dictation.hotkey" at once. Each showing first turns an older
// setup with a chord but no preset into "custom" (an absent chord reads as
// the default chord, so an untouched setup ends custom too), then allows Next
// for a preset, or for custom when the stored chord parses. While a chord is
// being recorded the application's own dictation key is paused, so pressing
// it records instead of dictating. Main thread.

#include "Platform/Logging/Logger.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace Corvane {

class DictationHotkeyPause;
class UserDefaults;

class DictationKeyStep : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the dictation setup wizard")
    // The stored preset's raw value as stored ("" or unknown: no tile selected).
    Q_PROPERTY(QString preset READ preset NOTIFY settingsChanged FINAL)
    // The presets offered, left to right.
    Q_PROPERTY(QStringList presets READ presets CONSTANT FINAL)
    // The chord the capture field shows: the stored one, or the default
    // chord's when the stored text does not parse (nothing is written).
    Q_PROPERTY(QString customChord READ customChord NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool isRecordingChord READ isRecordingChord WRITE setRecordingChord NOTIFY isRecordingChordChanged FINAL)

public:
    DictationKeyStep(UserDefaults &defaults, DictationHotkeyPause *pause, std::function<void(bool)> setCanAdvance,
                     QObject *parent = nullptr);

    QString preset() const;
    QStringList presets() const;
    QString customChord() const;
    bool isRecordingChord() const { return m_recording; }
    void setRecordingChord(bool recording);

    void appear();
    void disappear();

    Q_INVOKABLE void select(const QString &preset);
    // Stores a recorded chord; false (nothing stored) for a chord that cannot
    // be the dictation key.
    Q_INVOKABLE bool recordChord(const QString &storageString);

Q_SIGNALS:
    void settingsChanged();
    void isRecordingChordChanged();

private:
    void migrateLegacyHotkeyIfNeeded();
    void refreshCanAdvance();

    UserDefaults &m_defaults;
    DictationHotkeyPause *m_pause;
    std::function<void(bool)> m_setCanAdvance;
    bool m_didApplyMigration = false;
    bool m_recording = false;
    QMetaObject::Connection m_settingsWatch;
    Logger m_log;
};

} // namespace Corvane
