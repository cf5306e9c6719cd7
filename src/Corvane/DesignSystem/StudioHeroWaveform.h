#pragma once

// The record panel's decorative waveform: the seeded bars of
// studioWaveformBars (never the signal), tinted by their distance from the
// middle (studioHeroBarTone) in the three colours given, each at the bar's
// opacity, with an optional faint centre line (the playhead). The item's own
// size is the drawing's size.

#include "Corvane/DesignSystem/StudioTintedBars.h"

#include <QtQml/qqmlregistration.h>

namespace Corvane {

class StudioHeroWaveform : public Corvane::StudioTintedBars
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int seed READ seed WRITE setSeed NOTIFY lookChanged FINAL)
    Q_PROPERTY(bool showsPlayhead READ showsPlayhead WRITE setShowsPlayhead NOTIFY lookChanged FINAL)

public:
    explicit StudioHeroWaveform(QQuickItem *parent = nullptr);

    int seed() const { return m_seed; }
    void setSeed(int seed);
    bool showsPlayhead() const { return m_showsPlayhead; }
    void setShowsPlayhead(bool shows);

    void paint(QPainter *painter) override;

private:
    int m_seed = 0;
    bool m_showsPlayhead = false;
};

} // namespace Corvane
