#pragma once

// A row of bars in the design system's three bar tints (the text colour,
// the accent and the deep accent), `bars` of them across the item: what the
// level history and the record panel's waveform have in common. Each kind
// decides which bar takes which tint and how tall it is; a change of the
// count or a tint repaints. A kind derives from `Corvane::StudioTintedBars`
// by its full name, or QML's type information loses what it inherits.

#include "Corvane/DesignSystem/StudioWaveformBars.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace Corvane {

class StudioTintedBars : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int bars READ bars WRITE setBars NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor accentColor READ accentColor WRITE setAccentColor NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor accentDeepColor READ accentDeepColor WRITE setAccentDeepColor NOTIFY lookChanged FINAL)

public:
    int bars() const { return m_bars; }
    void setBars(int bars);
    QColor textColor() const { return m_text; }
    void setTextColor(const QColor &color);
    QColor accentColor() const { return m_accent; }
    void setAccentColor(const QColor &color);
    QColor accentDeepColor() const { return m_accentDeep; }
    void setAccentDeepColor(const QColor &color);

    // The colour of a tint.
    QColor tint(StudioHeroBarTone tone) const;

Q_SIGNALS:
    void lookChanged();

protected:
    explicit StudioTintedBars(QQuickItem *parent = nullptr);

    // Sets a property of the look: a real change signals and repaints.
    template<typename T>
    void change(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT lookChanged();
        update();
    }

private:
    int m_bars = 96;
    QColor m_text;
    QColor m_accent;
    QColor m_accentDeep;
};

} // namespace Corvane
