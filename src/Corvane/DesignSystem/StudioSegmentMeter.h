#pragma once

// A segmented level meter's cells: `segments` cells one and a half points
// apart across the item, as tall as it, lit from the left while
// segments × level > index. Lit, the top four are in the alert colour, the
// five below them in the accent and the rest in the accent at 85 %; unlit
// cells take the unlit colour inside a one-point border of the border colour
// (none when it is transparent). Drawn in C++ as one item: a meter moves
// many times a second, and it repaints only when the number of lit cells
// changes.

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace Corvane {

enum class StudioSegmentTone { unlit, dimAccent, accent, alert };

class StudioSegmentMeter : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double level READ level WRITE setLevel NOTIFY levelChanged FINAL)
    Q_PROPERTY(int segments READ segments WRITE setSegments NOTIFY lookChanged FINAL)
    Q_PROPERTY(int litCount READ litCount NOTIFY litCountChanged FINAL)
    Q_PROPERTY(QColor accentColor READ accentColor WRITE setAccentColor NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor alertColor READ alertColor WRITE setAlertColor NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor unlitColor READ unlitColor WRITE setUnlitColor NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor unlitBorderColor READ unlitBorderColor WRITE setUnlitBorderColor NOTIFY lookChanged FINAL)

public:
    static constexpr double spacing = 1.5;

    explicit StudioSegmentMeter(QQuickItem *parent = nullptr);

    // The tone of cell `index` of `segments` at `level`.
    static StudioSegmentTone tone(int index, int segments, double level);
    static bool lit(int index, int segments, double level);

    double level() const { return m_level; }
    void setLevel(double level);
    int segments() const { return m_segments; }
    void setSegments(int segments);
    int litCount() const { return m_litCount; }
    QColor accentColor() const { return m_accent; }
    void setAccentColor(const QColor &color);
    QColor alertColor() const { return m_alert; }
    void setAlertColor(const QColor &color);
    QColor unlitColor() const { return m_unlit; }
    void setUnlitColor(const QColor &color);
    QColor unlitBorderColor() const { return m_unlitBorder; }
    void setUnlitBorderColor(const QColor &color);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void levelChanged();
    void litCountChanged();
    void lookChanged();

private:
    template<typename T>
    void change(T &field, const T &value);
    void countLit();

    double m_level = 0;
    int m_segments = 32;
    int m_litCount = 0;
    QColor m_accent;
    QColor m_alert;
    QColor m_unlit;
    QColor m_unlitBorder = Qt::transparent;
};

} // namespace Corvane
