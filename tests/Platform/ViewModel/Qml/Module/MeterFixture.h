#pragma once

// Stands in for the app in the QML test: makes the view model and lets the
// test feed its streams. A QML singleton of the test module.

#include "LevelMeterViewModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Corvane::Testing {

class MeterFixture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Corvane::Testing::LevelMeterViewModel *viewModel READ viewModel CONSTANT FINAL)

public:
    explicit MeterFixture(QObject *parent = nullptr);

    LevelMeterViewModel *viewModel() const { return m_viewModel; }

    Q_INVOKABLE void sendLevel(double level) { m_levels.send(float(level)); }
    Q_INVOKABLE void sendStep(int step) { m_steps.send(step); }

private:
    AsyncChannel<float> m_levels{ChannelBuffering::latest()};
    AsyncChannel<int> m_steps;
    LevelMeterViewModel *m_viewModel;
};

} // namespace Corvane::Testing
