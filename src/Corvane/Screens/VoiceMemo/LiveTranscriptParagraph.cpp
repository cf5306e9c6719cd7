/*
 * Turns the transcript's four stretches into one centred rich-text document and paints it with a
 * fade at its top. Every setter goes through assign(), which calls relayout() on a real change;
 * that rebuilds the document, measures it, sets the implicit size and asks for a repaint. paint()
 * then only draws the finished document into an image and masks it, so measuring and drawing share
 * m_document.
 */
#include "Corvane/Screens/VoiceMemo/LiveTranscriptParagraph.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace Corvane {

namespace {

// A stretch that takes part: a string (absent is undefined or null).
bool present(const QVariant &stretch)
{
    // From QML, undefined arrives as an invalid QVariant and null as a valid one that holds
    // nullptr; an empty string passes.
    return stretch.isValid() && !stretch.isNull();
}

} // namespace

LiveTranscriptParagraph::LiveTranscriptParagraph(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_document(std::make_unique<QTextDocument>())
{
    setAntialiasing(true);
    // A new width needs no relayout: wrapping follows m_maximumWidth, and width() only moves the
    // centring offset that paint() works out.
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    relayout();
}

// Defined here because QTextDocument is only forward declared in the header, and unique_ptr needs
// the complete type to delete it.
LiveTranscriptParagraph::~LiveTranscriptParagraph() = default;

// Each real change costs a full relayout and one layoutChanged; an equal value ends here, so a
// binding that writes back the same value cannot loop.
template<typename T>
void LiveTranscriptParagraph::assign(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    relayout();
}

void LiveTranscriptParagraph::setGhost(const QVariant &text)
{
    assign(m_ghost, text);
}
void LiveTranscriptParagraph::setFaint(const QVariant &text)
{
    assign(m_faint, text);
}
void LiveTranscriptParagraph::setDim(const QVariant &text)
{
    assign(m_dim, text);
}
void LiveTranscriptParagraph::setCurrent(const QString &text)
{
    assign(m_current, text);
}
void LiveTranscriptParagraph::setColors(const QVariantList &colors)
{
    assign(m_colors, colors);
}
void LiveTranscriptParagraph::setFont(const QFont &font)
{
    assign(m_font, font);
}
void LiveTranscriptParagraph::setTracking(qreal tracking)
{
    assign(m_tracking, tracking);
}
void LiveTranscriptParagraph::setLineSpacing(qreal spacing)
{
    assign(m_lineSpacing, spacing);
}
void LiveTranscriptParagraph::setMaximumWidth(qreal width)
{
    assign(m_maximumWidth, width);
}
void LiveTranscriptParagraph::setFadeEnd(qreal fraction)
{
    // Clamped before the comparison: 1.4 is kept as 1, and setting 1.4 again changes nothing. The
    // gradient in paint() also needs a stop within 0 to 1.
    assign(m_fadeEnd, std::clamp<qreal>(fraction, 0, 1));
}

QString LiveTranscriptParagraph::plainText() const
{
    return m_document->toPlainText();
}

qreal LiveTranscriptParagraph::fadeAt(qreal y) const
{
    // With a height of 200 and 0.55 the fade ends at 110, so y = 55 gives 0.5. A zero end returns
    // 1 before the division.
    const qreal end = m_fadeEnd * height();
    if (end <= 0 || y >= end)
        return 1;
    return std::max<qreal>(0, y / end);
}

void LiveTranscriptParagraph::relayout()
{
    m_document->clear();
    // Qt's default margin would shift the text and count towards the measured size.
    m_document->setDocumentMargin(0);
    m_document->setDefaultFont(m_font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_document->setDefaultTextOption(option);

    QTextCursor cursor(m_document.get());
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignHCenter);
    block.setLineHeight(m_lineSpacing, QTextBlockFormat::LineDistanceHeight);
    cursor.setBlockFormat(block);
    // Ghost "a", faint undefined, dim "" and current "b" give "a ", nothing, " " and "b", joined
    // as "a  b".
    const std::array<QString, 4> runs{
        present(m_ghost) ? m_ghost.toString() + u' ' : QString(),
        present(m_faint) ? m_faint.toString() + u' ' : QString(),
        present(m_dim) ? m_dim.toString() + u' ' : QString(),
        m_current,
    };
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].isEmpty())
            continue;
        QTextCharFormat format;
        QFont font = m_font;
        font.setLetterSpacing(QFont::AbsoluteSpacing, m_tracking);
        format.setFont(font);
        // The index counts skipped runs too, so a stretch keeps its colour when an earlier one is
        // absent; a missing colour falls back to black.
        const qsizetype at = qsizetype(i);
        format.setForeground(at < m_colors.size() ? m_colors[at].value<QColor>() : QColor(Qt::black));
        cursor.insertText(runs[i], format);
    }

    // As wide as its widest line: wrapped at the maximum, then laid out
    // again at the width it needs (the same lines, centred in it).
    m_document->setTextWidth(std::max<qreal>(1, m_maximumWidth));
    // Rounded up, since a width even slightly below the ideal could push a word onto another line.
    const qreal ideal = std::ceil(m_document->idealWidth());
    m_document->setTextWidth(std::max<qreal>(1, ideal));

    const QTextBlock last = m_document->lastBlock();
    const QTextLayout *layout = last.layout();
    m_lineCount = 0;
    for (QTextBlock b = m_document->begin(); b.isValid(); b = b.next())
        m_lineCount += b.layout() ? b.layout()->lineCount() : 0;
    qreal height = m_document->size().height();
    if (layout && layout->lineCount() > 0) {
        // Line positions are relative to their block, so the block's top is added: top 0, y 48,
        // ascent 18 and height 24 give a baseline of 66 and a height of 72.
        const QTextLine line = layout->lineAt(layout->lineCount() - 1);
        const qreal top = m_document->documentLayout()->blockBoundingRect(last).top();
        m_lastBaseline = top + line.y() + line.ascent();
        // The last line carries no spacing below it.
        height = top + line.y() + line.height();
    } else {
        m_lastBaseline = 0;
    }
    // The width is 0 only when all four runs are empty; a present but empty stretch counts through
    // its space.
    setImplicitSize(runs[0].isEmpty() && runs[1].isEmpty() && runs[2].isEmpty() && runs[3].isEmpty() ? 0 : ideal,
                    std::ceil(height));
    Q_EMIT layoutChanged();
    update();
}

void LiveTranscriptParagraph::paint(QPainter *painter)
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1;
    // Whole device pixels, rounded up: 101 × 50 at a ratio of 1.5 becomes 152 × 75.
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (pixels.isEmpty())
        return;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        // Drawn into an image of its own because the mask below would also cut what the target
        // already holds. The scope ends this painter before the image is used.
        QPainter text(&image);
        text.setRenderHint(QPainter::Antialiasing);
        text.setRenderHint(QPainter::TextAntialiasing);
        // Centred in the item when it is wider than the paragraph.
        text.translate(std::max<qreal>(0, (width() - m_document->textWidth()) / 2), 0);
        m_document->drawContents(&text);
        // Without the reset the mask would start at the centring offset and leave the left part
        // unfaded.
        text.resetTransform();
        text.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient fade(0, 0, 0, height());
        fade.setColorAt(0, Qt::transparent);
        // At m_fadeEnd 0 this replaces the transparent stop, so nothing fades, just as fadeAt()
        // returns 1. The two must stay in step.
        fade.setColorAt(m_fadeEnd, Qt::black);
        fade.setColorAt(1, Qt::black);
        text.fillRect(QRectF(0, 0, width(), height()), fade);
    }
    painter->drawImage(QPointF(0, 0), image);
}

} // namespace Corvane

#include "moc_LiveTranscriptParagraph.cpp"
