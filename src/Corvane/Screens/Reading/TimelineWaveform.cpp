/*
 * Draws a row of rounded bars from stored peaks and reports how many there are and how many are
 * played. Each setter drops an unchanged value, otherwise stores it, emits the one shared signal
 * and asks for a repaint. The amplitudes are not cached: painting and both counts rebuild them
 * through samples(), so they agree on the bars.
 */
#include "Corvane/Screens/Reading/TimelineWaveform.h"

#include "Corvane/Screens/Reading/WaveformScrubber.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace Corvane {

namespace {

constexpr int kPlaceholderBars = 200;
constexpr double kGap = 1.5;
constexpr double kHeight = 40;

double envelope(double t)
{
    return std::abs(std::sqrt(std::sin(std::numbers::pi * t)));
}

} // namespace

TimelineWaveform::TimelineWaveform(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void TimelineWaveform::setPeaks(const QByteArray &peaks)
{
    if (peaks == m_peaks)
        return;
    m_peaks = peaks;
    Q_EMIT changed();
    update();
}

void TimelineWaveform::setBarLimit(int limit)
{
    // A limit of zero or less is ignored and the former one stays, so reduce() gets at least 1.
    if (limit == m_barLimit || limit <= 0)
        return;
    m_barLimit = limit;
    Q_EMIT changed();
    update();
}

void TimelineWaveform::setPlayheadFraction(double fraction)
{
    if (fraction == m_playhead)
        return;
    m_playhead = fraction;
    Q_EMIT changed();
    update();
}

void TimelineWaveform::setPlayedColor(const QColor &color)
{
    if (color == m_played)
        return;
    m_played = color;
    Q_EMIT changed();
    update();
}

void TimelineWaveform::setRestColor(const QColor &color)
{
    if (color == m_rest)
        return;
    m_rest = color;
    Q_EMIT changed();
    update();
}

double TimelineWaveform::placeholder(int i)
{
    // The fraction left of a scaled sine depends on i alone, so the placeholder shape is the same
    // at each repaint.
    const double s = std::sin(i * 12.9898 + 78.233) * 43758.5453;
    return std::abs(s - std::trunc(s));
}

std::vector<double> TimelineWaveform::samples() const
{
    std::vector<double> out;
    if (m_peaks.isEmpty()) {
        out.reserve(kPlaceholderBars);
        for (int i = 0; i < kPlaceholderBars; ++i)
            out.push_back(placeholder(i));
        return out;
    }
    for (quint8 peak : WaveformScrubber::reduce(m_peaks, m_barLimit))
        out.push_back(peak / 255.0);
    return out;
}

// Uses the same test as paint(): with 200 bars and the playhead at 0.5, bars 0 to 100 count, which
// makes 101.
int TimelineWaveform::playedBarCount() const
{
    const int n = barCount();
    int played = 0;
    for (int i = 0; i < n; ++i) {
        if (m_playhead >= double(i) / n) // not a number plays nothing
            ++played;
    }
    return played;
}

void TimelineWaveform::paint(QPainter *painter)
{
    const std::vector<double> amplitudes = samples();
    const int n = int(amplitudes.size());
    if (n == 0)
        return;
    const double cw = width();
    const double ch = height();
    // n bars have n - 1 gaps: at width 500, 200 bars are (500 - 298.5) / 200, about 1.01 wide.
    const double barWidth = std::max(0.5, (cw - (n - 1) * kGap) / n);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n;
        const double e = envelope(t);
        // A full peak in the middle gives (0.92 + 0.08) * 40 = 40; the first bar, with envelope 0,
        // still gets 3.2.
        const double h = std::max(2.0, (amplitudes[size_t(i)] * 0.92 * e + 0.08) * kHeight);
        const bool played = m_playhead >= t;
        QColor color = played ? m_played : m_rest;
        color.setAlphaF(float(color.alphaF() * (played ? 0.45 + 0.55 * e : 0.45 + 0.45 * e)));
        painter->setBrush(color);
        painter->drawRoundedRect(QRectF(i * (barWidth + kGap), (ch - h) / 2, barWidth, h), 0.5, 0.5);
    }
}

} // namespace Corvane

#include "moc_TimelineWaveform.cpp"
