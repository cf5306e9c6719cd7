#pragma once

// The keyboard side of the keystroke capture field. While it has the focus
// it turns each key press into a chord the way the global hotkey listener
// reads keys (the key's unshifted keysym from the X keyboard map, the
// modifiers of the X state) and hands on the chords that can be the global
// dictation hotkey: those with Ctrl, Alt or Super. Any other key press is
// refused and recording goes on; modifiers alone do nothing. Every key press
// is taken, so none reaches the window behind. GUI thread.

#include "Integrations/Hotkeys/KeystrokeChord.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace Corvane {

class KeystrokeCaptureArea : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit KeystrokeCaptureArea(QQuickItem *parent = nullptr);

    // The chord of a key event: from the X key code and state when the
    // window system gave them, else from the Qt key and modifiers (events
    // made by a test). None for a key outside the chord keys.
    static std::optional<KeystrokeChord> chordOf(const QKeyEvent &event);

    // The glyphs and the spoken form of a stored chord, for the field's label
    // (the default chord's when the text does not parse).
    Q_INVOKABLE static QString displayString(const QString &storageString);
    Q_INVOKABLE static QString spokenDescription(const QString &storageString);

Q_SIGNALS:
    void captured(const QString &storageString);
    void refused();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
};

} // namespace Corvane
