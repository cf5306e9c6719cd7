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
    // The inline PHOTO's base64 text, when the card was read with its photo
    // left encoded (VCardReader::Photos::encoded); VCardReader::decodePhoto()
    // turns it into `photo`.
    QByteArray encodedPhoto;

    bool operator==(const VCard &) const = default;
};

} // namespace Corvane
