#pragma once

// A seeded decorative waveform (studioWaveformBars) drawn in one colour: each
// bar a rounded rectangle (corner radius half its width) filled with `color`
// at the bar's opacity. The item's own size is the waveform's size. Hidden
// from accessibility except for its label.

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace Corvane {

class StudioWaveform : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int bars READ bars WRITE setBars NOTIFY barsChanged FINAL)
    Q_PROPERTY(int seed READ seed WRITE setSeed NOTIFY seedChanged FINAL)
    Q_PROPERTY(bool faded READ faded WRITE setFaded NOTIFY fadedChanged FINAL)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged FINAL)

public:
    explicit StudioWaveform(QQuickItem *parent = nullptr);

    int bars() const { return m_bars; }
    void setBars(int bars);
    int seed() const { return m_seed; }
    void setSeed(int seed);
    bool faded() const { return m_faded; }
    void setFaded(bool faded);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void barsChanged();
    void seedChanged();
    void fadedChanged();
    void colorChanged();

private:
    int m_bars = 0;
    int m_seed = 0;
    bool m_faded = false;
    QColor m_color;
};

} // namespace Corvane
