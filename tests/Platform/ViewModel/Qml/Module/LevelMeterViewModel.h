#pragma once

// A small view model in the shape every screen's takes, for the QML chain
// test: it follows a level stream (keeping only the newest value) and runs
// one action through the base.

#include "Platform/AsyncChannel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QtQml/qqmlregistration.h>

namespace Corvane::Testing {

class LevelMeterViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app and handed to its view")
    Q_PROPERTY(double level READ level NOTIFY levelChanged FINAL)

public:
    LevelMeterViewModel(AsyncChannel<float> levels, AsyncChannel<int> steps, QObject *parent = nullptr);

    double level() const { return m_level; }

    // Waits for one step; a negative step fails.
    Q_INVOKABLE void calibrate();

Q_SIGNALS:
    void levelChanged();

private:
    void setLevel(double level);

    AsyncChannel<int> m_steps;
    double m_level = -160.0;
};

} // namespace Corvane::Testing
