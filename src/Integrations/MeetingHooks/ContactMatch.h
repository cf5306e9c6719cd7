#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace Corvane {

// A contact offered for a typed attendee or speaker name.
struct ContactMatch
{
    QString identifier;
    QString displayName; // the full name; the given name when there is none
    QString givenName;
    std::optional<QString> organizationName; // absent when empty
    std::optional<QByteArray> thumbnailImageData;

    bool operator==(const ContactMatch &) const = default;
};

} // namespace Corvane
