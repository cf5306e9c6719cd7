/*
 * Builds the view model from channels that are declared, so constructed, before it.
 */
#include "MeterFixture.h"

namespace Corvane::Testing {

MeterFixture::MeterFixture(QObject *parent)
    : QObject(parent)
    , m_viewModel(new LevelMeterViewModel(m_levels, m_steps, this))
{
}

} // namespace Corvane::Testing

#include "moc_MeterFixture.cpp"
