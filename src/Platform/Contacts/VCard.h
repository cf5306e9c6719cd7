#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace Corvane {

// The parts of one vCard that name a person.
struct VCard
{
    QString uid;
    QString formattedName;       // FN
    QString familyName;          // N, first component
    QString givenName;           // N, second component
    QStringList additionalNames; // N, third component
    QStringList nicknames;
    QString organization;            // ORG, first component
    std::optional<QByteArray> photo; // inline PHOTO data (base64 or data: URI), decoded

    bool operator==(const VCard &) const = default;
};

} // namespace Corvane
