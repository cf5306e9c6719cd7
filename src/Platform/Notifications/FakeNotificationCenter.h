/*
 * An in-memory notification centre that needs no desktop service: post() files the request under a
 * fresh id, and close() or respond() takes it out again, so posted() shows what is still open.
 */
#pragma once

#include "Platform/Notifications/NotificationCenter.h"

#include <QMap>

namespace Corvane {

// Keeps what was posted; a test answers with respond().
class FakeNotificationCenter final : public NotificationCenter
{
public:
    ~FakeNotificationCenter() override { m_responses.finish(); }

    QCoro::Task<quint32> post(NotificationRequest request) override
    {
        // Pre-increment makes the first id 1, so 0 is not handed out at the start.
        const quint32 id = ++m_lastID;
        m_posted.insert(id, std::move(request));
        co_return id;
    }
    QCoro::Task<void> close(quint32 notificationID) override
    {
        // Sends no answer, as for any close by the program; an unknown id changes nothing.
        m_posted.remove(notificationID);
        co_return;
    }
    AsyncChannel<NotificationResponse> responses() const override { return m_responses; }

    const QMap<quint32, NotificationRequest> &posted() const { return m_posted; }
    // Answers a posted notification (which then goes away); false for an unknown id.
    bool respond(quint32 notificationID, const QString &actionIdentifier)
    {
        const auto found = m_posted.find(notificationID);
        if (found == m_posted.end())
            return false;
        // Sent before the erase because the answer is built from the stored request. The
        // identifier is not checked against the request's actions, so a test can also send the
        // default or dismiss identifier.
        m_responses.send({notificationID, found->category, actionIdentifier, found->userInfo});
        m_posted.erase(found);
        return true;
    }

private:
    quint32 m_lastID = 0;
    QMap<quint32, NotificationRequest> m_posted;
    AsyncChannel<NotificationResponse> m_responses;
};

} // namespace Corvane
