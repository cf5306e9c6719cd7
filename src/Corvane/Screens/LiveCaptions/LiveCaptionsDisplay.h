#pragma once

// How the captions panel draws, from the stored captions settings (read
// whenever they change): the panel's opacity clamped to 0…1, the caption
// size ("s" 14, "m" 18, "l" 22, "xl" 28 points; any other name counts as
// "l"), the speaker names, whether the panel floats above other windows, and
// the layout ("default", "compact", "tall"; any other value is the default
// layout) with the window size and minimum content size each one takes.
// The panel writes only the layout. Main thread.

#include "Platform/ViewModel/ViewModel.h"

#include <QSize>

namespace Corvane {

class UserDefaults;

class LiveCaptionsDisplay : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made with the captions window")
    Q_PROPERTY(double panelOpacity READ panelOpacity NOTIFY changed FINAL)
    Q_PROPERTY(int captionPointSize READ captionPointSize NOTIFY changed FINAL)
    Q_PROPERTY(bool showSpeakerNames READ showSpeakerNames NOTIFY changed FINAL)
    Q_PROPERTY(bool alwaysOnTop READ alwaysOnTop NOTIFY changed FINAL)
    Q_PROPERTY(Layout layout READ layout WRITE setLayout NOTIFY changed FINAL)
    Q_PROPERTY(int windowWidth READ windowWidth NOTIFY changed FINAL)
    Q_PROPERTY(int windowHeight READ windowHeight NOTIFY changed FINAL)
    Q_PROPERTY(int minimumWidth READ minimumWidth NOTIFY changed FINAL)
    Q_PROPERTY(int minimumHeight READ minimumHeight NOTIFY changed FINAL)

public:
    enum class Layout { Default, Compact, Tall };
    Q_ENUM(Layout)

    // `defaults` must outlive the object.
    explicit LiveCaptionsDisplay(UserDefaults &defaults, QObject *parent = nullptr);

    double panelOpacity() const;
    int captionPointSize() const;
    bool showSpeakerNames() const;
    bool alwaysOnTop() const;
    Layout layout() const;
    void setLayout(Layout layout);
    QSize windowSize() const;
    QSize minimumSize() const;
    int windowWidth() const { return windowSize().width(); }
    int windowHeight() const { return windowSize().height(); }
    int minimumWidth() const { return minimumSize().width(); }
    int minimumHeight() const { return minimumSize().height(); }

    static int pointSizeFor(const QString &stored);
    static Layout layoutFor(const QString &stored);
    static QSize windowSizeFor(Layout layout);
    static QSize minimumSizeFor(Layout layout);

Q_SIGNALS:
    void changed();

private:
    UserDefaults &m_defaults;
};

} // namespace Corvane
