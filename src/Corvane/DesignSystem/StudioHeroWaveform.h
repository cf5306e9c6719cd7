#pragma once

// The record panel's decorative waveform: the seeded bars of
// studioWaveformBars (never the signal), tinted by their distance from the
// middle (studioHeroBarTone) in the three colours given, each at the bar's
// opacity, with an optional faint centre line (the playhead). The item's own
// size is the drawing's size.

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace Corvane {

class StudioHeroWaveform : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int bars READ bars WRITE setBars NOTIFY lookChanged FINAL)
    Q_PROPERTY(int seed READ seed WRITE setSeed NOTIFY lookChanged FINAL)
    Q_PROPERTY(bool showsPlayhead READ showsPlayhead WRITE setShowsPlayhead NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor accentColor READ accentColor WRITE setAccentColor NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor accentDeepColor READ accentDeepColor WRITE setAccentDeepColor NOTIFY lookChanged FINAL)

public:
    explicit StudioHeroWaveform(QQuickItem *parent = nullptr);

    int bars() const { return m_bars; }
    void setBars(int bars);
    int seed() const { return m_seed; }
    void setSeed(int seed);
    bool showsPlayhead() const { return m_showsPlayhead; }
    void setShowsPlayhead(bool shows);
    QColor textColor() const { return m_text; }
    void setTextColor(const QColor &color);
    QColor accentColor() const { return m_accent; }
    void setAccentColor(const QColor &color);
    QColor accentDeepColor() const { return m_accentDeep; }
    void setAccentDeepColor(const QColor &color);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void lookChanged();

private:
    template<typename T>
    void change(T &field, const T &value);

    int m_bars = 96;
    int m_seed = 0;
    bool m_showsPlayhead = false;
    QColor m_text;
    QColor m_accent;
    QColor m_accentDeep;
};

} // namespace Corvane
