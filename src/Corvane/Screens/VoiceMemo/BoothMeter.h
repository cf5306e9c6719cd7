#pragma once

// The booth's level and clock texts, shared by the view model and the meter
// views: the recorder's level in dB mapped to the meter's 0…1, the meter's
// per-segment lighting and decibel readout, and the gain caption.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace Corvane {

class BoothMeter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // (dB + 80) / 80, clamped to 0…1; a level that is not a number is silence.
    Q_INVOKABLE static double meterValue(double decibels);
    // Segment `index` of `segments` is lit when segments × level > index.
    Q_INVOKABLE static bool segmentLit(int index, int segments, double level);
    // 0 unlit, 1 dimmed accent, 2 accent, 3 red (the top four segments).
    Q_INVOKABLE static int segmentTone(int index, int segments, double level);
    // 20·log10(level + 0.01) clamped to −99…0 and rounded half away from
    // zero, then " dB": 0.5 reads "-6 dB", 0 reads "-40 dB".
    Q_INVOKABLE static QString decibelReadout(double level);
    // "L <left> R <right>" for the meter's accessible value.
    Q_INVOKABLE static QString accessibleValue(double left, double right);
    // "Auto · <dB rounded> dB"; at or below the meter's floor (−80 dB), or
    // not a number, "Auto · silent".
    Q_INVOKABLE static QString gainLabel(double decibels);
    // The figure gainLabel shows, nothing for silent: two levels with the
    // same step read the same, so a change is seen without making the text.
    static std::optional<long> gainStep(double decibels);
};

} // namespace Corvane
