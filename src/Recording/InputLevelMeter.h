#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>

namespace Corvane {

class PulseContext;

// The live level of one input source, for a meter beside a microphone choice:
// a capture of the source whose loudness reaches the main thread every
// interval. It only measures: no audio is kept or written anywhere.
//
// watch() switches to another source (the empty name is the server's default
// input); connecting happens off the main thread, and a source that cannot be
// opened leaves the meter silent with `active` false. Main thread.
class InputLevelMeter : public QObject
{
    Q_OBJECT

public:
    explicit InputLevelMeter(std::shared_ptr<PulseContext> context,
                             std::chrono::milliseconds interval = std::chrono::milliseconds(50),
                             QObject *parent = nullptr);
    ~InputLevelMeter() override;

    void watch(const QString &sourceName);
    void stop();

    // The last interval's average power, 0 (silence, -60 dBFS or less) to 1 (full scale).
    double level() const { return m_level; }
    bool isActive() const { return m_capture != nullptr; }
    QString sourceName() const { return m_sourceName; }

    // Average power in dBFS mapped onto the meter's 0…1 range.
    static double fraction(double sumOfSquares, qint64 count);

Q_SIGNALS:
    void levelChanged();
    void activeChanged();

private:
    struct Capture;
    static QCoro::Task<void> open(QPointer<InputLevelMeter> self, quint64 generation, std::shared_ptr<Capture> capture,
                                  QString sourceName);
    void sample();
    void setLevel(double level);

    std::shared_ptr<PulseContext> m_context;
    std::shared_ptr<Capture> m_capture;
    QString m_sourceName;
    QTimer m_timer;
    double m_level = 0;
    quint64 m_generation = 0;
};

} // namespace Corvane
