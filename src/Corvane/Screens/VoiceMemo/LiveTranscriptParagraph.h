#pragma once

// The booth stage's paragraph: the four stretches of the live transcript
// as one centred, wrapped paragraph, each stretch in its own colour and
// followed by one space (the current one by nothing), faded towards the top
// (transparent at the top edge, opaque from 55 % of its height down). An
// absent stretch (an undefined value) adds nothing; an empty one still adds
// its space.
//
// The fade is a mask over the laid-out text, which Qt Quick has no way to
// apply without shaders, so the paragraph is drawn once into an image
// whenever its text, colours, font or width change, and that image is what
// the scene shows: a blinking caret beside it never lays it out or draws it
// again. `fadeAt(y)` is the mask's opacity at a height of the item, for
// what lies beside the paragraph in the same faded row.
//
//   LiveTranscriptParagraph { ghost: …; current: …; colors: [ghost, faint, dim, text] }

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QTextDocument;

namespace Corvane {

class LiveTranscriptParagraph : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    // Each a string, or undefined / null for an absent stretch.
    Q_PROPERTY(QVariant ghost READ ghost WRITE setGhost NOTIFY layoutChanged FINAL)
    Q_PROPERTY(QVariant faint READ faint WRITE setFaint NOTIFY layoutChanged FINAL)
    Q_PROPERTY(QVariant dim READ dim WRITE setDim NOTIFY layoutChanged FINAL)
    Q_PROPERTY(QString current READ current WRITE setCurrent NOTIFY layoutChanged FINAL)
    // The colours of ghost, faint, dim and current, in that order.
    Q_PROPERTY(QVariantList colors READ colors WRITE setColors NOTIFY layoutChanged FINAL)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY layoutChanged FINAL)
    // Points of letter spacing, and of space between lines.
    Q_PROPERTY(qreal tracking READ tracking WRITE setTracking NOTIFY layoutChanged FINAL)
    Q_PROPERTY(qreal lineSpacing READ lineSpacing WRITE setLineSpacing NOTIFY layoutChanged FINAL)
    // The widest the paragraph may be; it wraps within it.
    Q_PROPERTY(qreal maximumWidth READ maximumWidth WRITE setMaximumWidth NOTIFY layoutChanged FINAL)
    // Where the mask turns fully opaque, as a fraction of the height.
    Q_PROPERTY(qreal fadeEnd READ fadeEnd WRITE setFadeEnd NOTIFY layoutChanged FINAL)
    // The paragraph as one text, the runs joined as drawn.
    Q_PROPERTY(QString plainText READ plainText NOTIFY layoutChanged FINAL)
    // The last line's baseline, from the top of the item.
    Q_PROPERTY(qreal lastBaseline READ lastBaseline NOTIFY layoutChanged FINAL)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY layoutChanged FINAL)

public:
    explicit LiveTranscriptParagraph(QQuickItem *parent = nullptr);
    ~LiveTranscriptParagraph() override;

    QVariant ghost() const { return m_ghost; }
    void setGhost(const QVariant &text);
    QVariant faint() const { return m_faint; }
    void setFaint(const QVariant &text);
    QVariant dim() const { return m_dim; }
    void setDim(const QVariant &text);
    QString current() const { return m_current; }
    void setCurrent(const QString &text);
    QVariantList colors() const { return m_colors; }
    void setColors(const QVariantList &colors);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    qreal tracking() const { return m_tracking; }
    void setTracking(qreal tracking);
    qreal lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(qreal spacing);
    qreal maximumWidth() const { return m_maximumWidth; }
    void setMaximumWidth(qreal width);
    qreal fadeEnd() const { return m_fadeEnd; }
    void setFadeEnd(qreal fraction);
    QString plainText() const;
    qreal lastBaseline() const { return m_lastBaseline; }
    int lineCount() const { return m_lineCount; }

    // The mask's opacity at `y` (item coordinates): 0 at the top, rising
    // linearly to 1 at fadeEnd × height, 1 below.
    Q_INVOKABLE qreal fadeAt(qreal y) const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void layoutChanged();

private:
    template<typename T>
    void assign(T &field, const T &value);
    void relayout();

    QVariant m_ghost;
    QVariant m_faint;
    QVariant m_dim;
    QString m_current;
    QVariantList m_colors;
    QFont m_font;
    qreal m_tracking = 0;
    qreal m_lineSpacing = 0;
    qreal m_maximumWidth = 640;
    qreal m_fadeEnd = 0.55;
    qreal m_lastBaseline = 0;
    int m_lineCount = 0;
    std::unique_ptr<QTextDocument> m_document;
};

} // namespace Corvane
