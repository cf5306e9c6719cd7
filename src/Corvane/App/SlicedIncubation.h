#pragma once

// Makes what the QML engine creates asynchronously (the main interface at
// launch, a destination's screen) in slices of a fixed length, one after the
// other while anything is left to make, handing the GUI thread back to its
// event loop between two slices. The window's own controller makes a third
// of a frame after each frame while an animation runs: where frames are
// dear (software rendering on a busy machine) most of the time between two
// frames then goes unused and the view takes many frames to be made. Between
// slices the window still synchronises and draws its frames and input still
// arrives, so a slice is kept well below what a person notices as a pause.
//
//   SlicedIncubation incubation;
//   engine.setIncubationController(&incubation);
//
// Set it before the engine creates anything asynchronously, and keep it
// while the engine lives. GUI thread.

#include <QObject>
#include <QQmlIncubationController>
#include <QTimer>

#include <chrono>

namespace Corvane {

class SlicedIncubation : public QObject, public QQmlIncubationController
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultSlice{12};

    explicit SlicedIncubation(std::chrono::milliseconds slice = defaultSlice, QObject *parent = nullptr);

    std::chrono::milliseconds slice() const { return m_slice; }

protected:
    void incubatingObjectCountChanged(int count) override;

private:
    void makeSlice();

    std::chrono::milliseconds m_slice;
    QTimer m_next;
};

} // namespace Corvane
