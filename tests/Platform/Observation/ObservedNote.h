#pragma once

// A minimal observable object for the observation tests: two properties,
// reads reported, writes bracketed like a stored record's.

#include "Platform/Observation/ObservationRegistrar.h"

#include <QString>

namespace Corvane::Testing {

class ObservedNote
{
public:
    enum Property { titleProperty, bodyProperty };

    QString title() const
    {
        m_registrar.access(this, titleProperty);
        return m_title;
    }
    void setTitle(const QString &title)
    {
        m_registrar.withMutation(this, titleProperty, [&] { m_title = title; });
    }
    QString body() const
    {
        m_registrar.access(this, bodyProperty);
        return m_body;
    }
    void setBody(const QString &body)
    {
        m_registrar.withMutation(this, bodyProperty, [&] { m_body = body; });
    }

private:
    mutable ObservationRegistrar m_registrar;
    QString m_title;
    QString m_body;
};

} // namespace Corvane::Testing
