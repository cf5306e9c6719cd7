#include "Corvane/Meetings/MeetingOpenStorage.h"

#include "Platform/Logging/Logger.h"
#include "Platform/ValueCoding.h"

#include <exception>

namespace Corvane {

namespace {

struct CodedIdentifier
{
    QString storeIdentifier;
    QString entityName;
    qint64 rowId = 0;
};
CORVANE_VALUE_RECORD(CodedIdentifier, storeIdentifier, entityName, rowId)

// A settings value, not a document: anything larger or deeper is not ours.
constexpr JsonLimits kLimits{4096, 2};

} // namespace

std::optional<PersistentIdentifier> MeetingOpenStorage::decode(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    try {
        const auto coded = decodeJson<CodedIdentifier>(text.toUtf8(), kLimits);
        if (coded.rowId < 0)
            throw DecodingError(DecodingError::Reason::DataCorrupted, "a temporary identity is never stored");
        return PersistentIdentifier{coded.storeIdentifier, coded.entityName, coded.rowId};
    } catch (const std::exception &error) {
        Logger::make(QStringLiteral("MeetingOpenStorage"))
            .debug(u"Failed to decode PersistentIdentifier from AppStorage (%1): %2", pub(text),
                   pub(QString::fromUtf8(error.what())));
        return std::nullopt;
    }
}

QString MeetingOpenStorage::encode(const PersistentIdentifier &identifier)
{
    return QString::fromUtf8(
        encodeJson(CodedIdentifier{identifier.storeIdentifier, identifier.entityName, identifier.rowId}));
}

} // namespace Corvane
