#pragma once

// A keychain service name no other test (nor the user's own items) uses, so
// that each test's items are its own.

#include <QString>
#include <QUuid>

namespace Corvane::Testing {

inline QString uniqueService()
{
    return QStringLiteral("com.norrik.Corvane.BYOK.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace Corvane::Testing
