#pragma once

// The waveform canvas of the reading view's timeline: one bar per sample
// (the stored peaks as 0…1, reduced to at most `barLimit` bars, the loudest
// of each group; 200 fixed placeholder bars without peaks), tapered towards
// both ends by √sin(πt), 1.5 pt apart. A bar is played when the playhead
// fraction is at or past its start (i / n); played bars are in the accent
// colour, the others in the ghost colour.

#include <QByteArray>
#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace Corvane {

class TimelineWaveform : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QByteArray peaks READ peaks WRITE setPeaks NOTIFY changed FINAL)
    Q_PROPERTY(int barLimit READ barLimit WRITE setBarLimit NOTIFY changed FINAL)
    Q_PROPERTY(double playheadFraction READ playheadFraction WRITE setPlayheadFraction NOTIFY changed FINAL)
    Q_PROPERTY(QColor playedColor READ playedColor WRITE setPlayedColor NOTIFY changed FINAL)
    Q_PROPERTY(QColor restColor READ restColor WRITE setRestColor NOTIFY changed FINAL)
    Q_PROPERTY(int barCount READ barCount NOTIFY changed FINAL)
    Q_PROPERTY(int playedBarCount READ playedBarCount NOTIFY changed FINAL)

public:
    explicit TimelineWaveform(QQuickItem *parent = nullptr);

    QByteArray peaks() const { return m_peaks; }
    void setPeaks(const QByteArray &peaks);
    int barLimit() const { return m_barLimit; }
    void setBarLimit(int limit);
    double playheadFraction() const { return m_playhead; }
    void setPlayheadFraction(double fraction);
    QColor playedColor() const { return m_played; }
    void setPlayedColor(const QColor &color);
    QColor restColor() const { return m_rest; }
    void setRestColor(const QColor &color);

    // The amplitudes drawn, 0…1.
    std::vector<double> samples() const;
    int barCount() const { return int(samples().size()); }
    int playedBarCount() const;
    // The fixed placeholder amplitude of bar i.
    static double placeholder(int i);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();

private:
    QByteArray m_peaks;
    int m_barLimit = 200;
    double m_playhead = 0;
    QColor m_played;
    QColor m_rest;
};

} // namespace Corvane
