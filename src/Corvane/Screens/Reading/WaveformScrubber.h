#pragma once

// A recording's stored waveform (one byte per peak, 0…255) as bars, the
// played part in the accent colour, clicked or dragged to a position.
//
// Peaks that do not fit at one point per bar plus the gap are first reduced
// to ⌊W / (1 + gap)⌋ buckets (the loudest peak of each), so every bar lies
// inside the item and the picture, the played colouring (a bar is played when
// its centre lies left of position × W) and the drag (fraction = x / W,
// clamped) share one scale. While the pointer moves `moved` reports the
// fraction; on release `committed` reports the final one (a click without
// movement moves and commits).

#include <QByteArray>
#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace Corvane {

class WaveformScrubber : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QByteArray peaks READ peaks WRITE setPeaks NOTIFY peaksChanged FINAL)
    Q_PROPERTY(double position READ position WRITE setPosition NOTIFY positionChanged FINAL)
    Q_PROPERTY(double gap READ gap WRITE setGap NOTIFY gapChanged FINAL)
    Q_PROPERTY(QColor playedColor READ playedColor WRITE setPlayedColor NOTIFY colorsChanged FINAL)
    Q_PROPERTY(QColor restColor READ restColor WRITE setRestColor NOTIFY colorsChanged FINAL)
    Q_PROPERTY(int barCount READ barCount NOTIFY geometryUpdated FINAL)
    Q_PROPERTY(int playedBarCount READ playedBarCount NOTIFY geometryUpdated FINAL)

public:
    explicit WaveformScrubber(QQuickItem *parent = nullptr);

    QByteArray peaks() const { return m_peaks; }
    void setPeaks(const QByteArray &peaks);
    double position() const { return m_position; }
    void setPosition(double position);
    double gap() const { return m_gap; }
    void setGap(double gap);
    QColor playedColor() const { return m_played; }
    void setPlayedColor(const QColor &color);
    QColor restColor() const { return m_rest; }
    void setRestColor(const QColor &color);

    // The bars drawn at the current width, and how many of them are played.
    int barCount() const;
    int playedBarCount() const;
    // The peaks reduced to at most `buckets` values, the loudest of each group.
    static std::vector<quint8> reduce(const QByteArray &peaks, int buckets);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void peaksChanged();
    void positionChanged();
    void gapChanged();
    void colorsChanged();
    void geometryUpdated();
    void moved(double fraction);
    void committed(double fraction);

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::vector<quint8> bars() const;
    double fractionAt(double x) const;

    QByteArray m_peaks;
    double m_position = 0;
    double m_gap = 1;
    QColor m_played;
    QColor m_rest;
};

} // namespace Corvane
