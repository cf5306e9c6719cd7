/*
 * Holds one toast's content, works out how much of its countdown is left and passes button actions
 * to the owner's callback.
 */
#include "Corvane/Shell/MeetingToastViewModel.h"

#include <QLocale>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace Corvane {

MeetingToastViewModel::MeetingToastViewModel(Content content, std::function<void(Action)> onAction, QObject *parent)
    : QObject(parent)
    , m_content(std::move(content))
    , m_onAction(std::move(onAction))
{
}

bool MeetingToastViewModel::usesPeopleSymbol() const
{
    const QString key = m_content.platform.toLower();
    return key == QLatin1String("discord") || key == QLatin1String("slack");
}

double MeetingToastViewModel::remainingFraction(const QDateTime &now) const
{
    if (m_content.timeoutSeconds <= 0)
        return 0;
    const double elapsed = double(m_content.presentedAt.msecsTo(now)) / 1000.0;
    // At 6 s of a 15 s timeout this gives 0.6; the clamp covers times before the start or past the
    // end.
    return std::clamp(1.0 - elapsed / m_content.timeoutSeconds, 0.0, 1.0);
}

void MeetingToastViewModel::report(Action action)
{
    // Deferred to the event loop, so the callback can dispose of this model after the caller has
    // returned; a model destroyed earlier drops the action.
    QTimer::singleShot(0, this, [this, action] {
        if (m_onAction)
            m_onAction(action);
    });
}

} // namespace Corvane

#include "moc_MeetingToastViewModel.cpp"
