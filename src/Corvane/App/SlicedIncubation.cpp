#include "Corvane/App/SlicedIncubation.h"

namespace Corvane {

SlicedIncubation::SlicedIncubation(std::chrono::milliseconds slice, QObject *parent)
    : QObject(parent)
    , m_slice(std::max(slice, std::chrono::milliseconds(1)))
{
    // A zero timer runs once the events already waiting (the window's
    // synchronisation, input) have been handled.
    m_next.setSingleShot(true);
    m_next.setInterval(0);
    connect(&m_next, &QTimer::timeout, this, &SlicedIncubation::makeSlice);
}

void SlicedIncubation::incubatingObjectCountChanged(int count)
{
    if (count > 0 && !m_next.isActive())
        m_next.start();
}

void SlicedIncubation::makeSlice()
{
    if (incubatingObjectCount() == 0)
        return;
    incubateFor(int(m_slice.count()));
    if (incubatingObjectCount() > 0)
        m_next.start();
}

} // namespace Corvane

#include "moc_SlicedIncubation.cpp"
