#pragma once

// The bars of a level history (0…1 each, oldest first, newest at the right
// edge): `bars` slots one point apart, a bar per level centred vertically
// and at least 2 high, the slots without a level yet as faint stubs. The
// middle half in the accent, the outer parts in the deep accent, the newest
// four in the text colour; a faint centre line. Drawn in C++: the history
// moves many times a second while a recording runs.

#include <QColor>
#include <QList>
#include <QVariantList>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace Corvane {

class StudioLevelBars : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList levels READ levels WRITE setLevels NOTIFY levelsChanged FINAL)
    Q_PROPERTY(int bars READ bars WRITE setBars NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor accentColor READ accentColor WRITE setAccentColor NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor accentDeepColor READ accentDeepColor WRITE setAccentDeepColor NOTIFY lookChanged FINAL)

public:
    explicit StudioLevelBars(QQuickItem *parent = nullptr);

    // Numbers (a JavaScript array of a view's history reads as this).
    QVariantList levels() const;
    void setLevels(const QVariantList &levels);
    int bars() const { return m_bars; }
    void setBars(int bars);
    QColor textColor() const { return m_text; }
    void setTextColor(const QColor &color);
    QColor accentColor() const { return m_accent; }
    void setAccentColor(const QColor &color);
    QColor accentDeepColor() const { return m_accentDeep; }
    void setAccentDeepColor(const QColor &color);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void levelsChanged();
    void lookChanged();

private:
    template<typename T>
    void change(T &field, const T &value);

    QList<qreal> m_levels;
    int m_bars = 96;
    QColor m_text;
    QColor m_accent;
    QColor m_accentDeep;
};

} // namespace Corvane
