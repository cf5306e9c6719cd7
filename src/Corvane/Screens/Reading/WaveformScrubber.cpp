/*
 * Draws a byte-per-peak waveform as rounded bars and turns pointer positions into a fraction of
 * the width. The bars are not cached: bars() derives them from the peaks, width and gap whenever
 * they are painted or counted. Setters ignore unchanged values, then notify and ask for a repaint.
 * The mouse handlers go through setPosition() too, so a drag recolours the bars the same way as a
 * position set from outside.
 */
#include "Corvane/Screens/Reading/WaveformScrubber.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace Corvane {

WaveformScrubber::WaveformScrubber(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAntialiasing(true);
}

void WaveformScrubber::setPeaks(const QByteArray &peaks)
{
    if (peaks == m_peaks)
        return;
    m_peaks = peaks;
    Q_EMIT peaksChanged();
    Q_EMIT geometryUpdated();
    update();
}

void WaveformScrubber::setPosition(double position)
{
    // NaN differs even from itself, so the equality test alone would let it through. Other values
    // are stored as given and clamped to 0…1 only where they are used.
    if (position == m_position || std::isnan(position))
        return;
    m_position = position;
    Q_EMIT positionChanged();
    Q_EMIT geometryUpdated();
    update();
}

void WaveformScrubber::setGap(double gap)
{
    // Written as a negation so that NaN is refused along with negative gaps; a gap of -1 would
    // make the divisor in bars() zero.
    if (gap == m_gap || !(gap >= 0))
        return;
    m_gap = gap;
    Q_EMIT gapChanged();
    Q_EMIT geometryUpdated();
    update();
}

void WaveformScrubber::setPlayedColor(const QColor &color)
{
    if (color == m_played)
        return;
    m_played = color;
    Q_EMIT colorsChanged();
    // Colours do not change the bar counts, so geometryUpdated is not emitted.
    update();
}

void WaveformScrubber::setRestColor(const QColor &color)
{
    if (color == m_rest)
        return;
    m_rest = color;
    Q_EMIT colorsChanged();
    update();
}

std::vector<quint8> WaveformScrubber::reduce(const QByteArray &peaks, int buckets)
{
    const int n = int(peaks.size());
    if (n == 0 || buckets <= 0)
        return {};
    const auto *bytes = reinterpret_cast<const quint8 *>(peaks.constData());
    // With room for every peak the values are returned as they are; none is repeated to fill the
    // buckets.
    if (buckets >= n)
        return {bytes, bytes + n};
    std::vector<quint8> out(size_t(buckets), 0);
    for (int b = 0; b < buckets; ++b) {
        // The product is taken in 64 bits because b * n can exceed an int. Five peaks in two
        // buckets give the ranges 0–2 and 2–5, end excluded, so each peak falls in exactly one
        // bucket.
        const int from = int(qint64(b) * n / buckets);
        const int to = std::max(from + 1, int(qint64(b + 1) * n / buckets));
        out[size_t(b)] = *std::max_element(bytes + from, bytes + std::min(to, n));
    }
    return out;
}

std::vector<quint8> WaveformScrubber::bars() const
{
    // A width of 100 with a gap of 1 fits 50 bars. A width of zero gives no bars, which keeps
    // paint() and playedBarCount() from dividing by zero.
    const double fitting = std::floor(width() / (1 + m_gap));
    return reduce(m_peaks, int(std::max(0.0, fitting)));
}

int WaveformScrubber::barCount() const
{
    return int(bars().size());
}

int WaveformScrubber::playedBarCount() const
{
    const int n = barCount();
    if (n == 0)
        return 0;
    const double w = width();
    const double step = w / n;
    // bars() limits n so that a step is at least 1 + gap. The bar is thus at least 1 wide and as
    // wide as in paint(), and the count agrees with the colouring.
    const double barWidth = std::max(0.0, step - m_gap);
    const double playhead = std::clamp(m_position, 0.0, 1.0) * w;
    int played = 0;
    for (int i = 0; i < n; ++i) {
        // At width 100 with 50 bars and a gap of 1, the step is 2 and the centres lie at 0.5, 2.5
        // and so on. Position 0.5 puts the playhead at 50, so bars 0 to 24 are played, 25 in all.
        if (playhead > i * step + barWidth / 2)
            ++played;
    }
    return played;
}

void WaveformScrubber::paint(QPainter *painter)
{
    const std::vector<quint8> values = bars();
    if (values.empty())
        return;
    const double w = width();
    const double h = height();
    const double step = w / double(values.size());
    const double barWidth = std::max(0.5, step - m_gap);
    const double playhead = std::clamp(m_position, 0.0, 1.0) * w;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (size_t i = 0; i < values.size(); ++i) {
        // At least 2 high, so a zero peak still shows as a small mark.
        const double barHeight = std::max(values[i] / 255.0 * h, 2.0);
        const double left = double(i) * step;
        painter->setBrush(playhead > left + barWidth / 2 ? m_played : m_rest);
        painter->drawRoundedRect(QRectF(left, h / 2 - barHeight / 2, barWidth, barHeight), 1, 1);
    }
}

void WaveformScrubber::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A move without a resize leaves the bars as they are.
    if (newGeometry.size() != oldGeometry.size())
        Q_EMIT geometryUpdated();
}

double WaveformScrubber::fractionAt(double x) const
{
    const double w = width();
    // Also catches NaN, which would pass a test for w <= 0.
    if (!(w > 0))
        return 0;
    return std::clamp(x / w, 0.0, 1.0);
}

void WaveformScrubber::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    const double fraction = fractionAt(event->position().x());
    // The position is set before moved is emitted, so a handler that reads it finds the new value.
    setPosition(fraction);
    Q_EMIT moved(fraction);
    // Accepting the press makes this item the mouse grabber, so moves and the release arrive even
    // from outside its bounds; fractionAt() clamps those.
    event->accept();
}

void WaveformScrubber::mouseMoveEvent(QMouseEvent *event)
{
    const double fraction = fractionAt(event->position().x());
    setPosition(fraction);
    Q_EMIT moved(fraction);
    event->accept();
}

void WaveformScrubber::mouseReleaseEvent(QMouseEvent *event)
{
    const double fraction = fractionAt(event->position().x());
    setPosition(fraction);
    Q_EMIT moved(fraction);
    Q_EMIT committed(fraction);
    event->accept();
}

} // namespace Corvane

#include "moc_WaveformScrubber.cpp"
