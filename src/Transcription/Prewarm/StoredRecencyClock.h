#pragma once

#include "Transcription/Prewarm/RecencyClock.h"

#include <QDateTime>
#include <QObject>
#include <QTimeZone>

#include <functional>

namespace Corvane {

class ModelContext;

// Reads the newest transcript's creation date from the store, through a read
// context on a worker (see readAway), so that asking at launch never holds
// the GUI thread over a large library. Lives on the thread of its context
// (the main thread); calls from elsewhere hop there.
class StoredRecencyClock final : public QObject, public RecencyClock
{
    Q_OBJECT
public:
    using Now = std::function<QDateTime()>;

    StoredRecencyClock(ModelContext &modelContext, QTimeZone timeZone = QTimeZone::systemTimeZone(),
                       Now now = &QDateTime::currentDateTime, QObject *parent = nullptr);

    QCoro::Task<int> daysSinceLastTranscribe() override;

    // Whole days elapsed from `from` to `to` as the wall clock of `timeZone`
    // counts them (a day may be 23 or 25 hours around a clock change);
    // negative when `from` is later.
    static int wholeDaysBetween(const QDateTime &from, const QDateTime &to, const QTimeZone &timeZone);

private:
    ModelContext &m_context;
    QTimeZone m_timeZone;
    Now m_now;
};

} // namespace Corvane
