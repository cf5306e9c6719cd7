/*
 * Converts a spool entry to and from its JSON object. The file URL travels as percent-escaped
 * text, so "a b.pdf" is stored as "a%20b.pdf", and is checked on the way back in.
 */
#include "Integrations/WatchFolders/WatchSpoolEntry.h"

namespace Corvane {

void to_json(Json &json, const WatchSpoolEntry &entry)
{
    json = Json::object();
    encodeDateField(json, "detectedAt", entry.detectedAt, DateCoding::Iso8601);
    encodeField(json, "fileURL", QString::fromUtf8(entry.fileURL.toEncoded()));
    encodeField(json, "folderID", entry.folderID);
    encodeField(json, "id", entry.id);
}

void from_json(const Json &json, WatchSpoolEntry &entry)
{
    detail::requireObject(json, "WatchSpoolEntry");
    decodeDateField(json, "detectedAt", entry.detectedAt, DateCoding::Iso8601);
    const auto url = decodeField<QString>(json, "fileURL");
    entry.fileURL = QUrl(url, QUrl::StrictMode);
    // Strict parsing leaves malformed text invalid instead of repairing it. A bare path such as
    // "/tmp/a" parses but has no file scheme, so isLocalFile() refuses it.
    if (!entry.fileURL.isValid() || !entry.fileURL.isLocalFile())
        throw DecodingError(DecodingError::Reason::DataCorrupted,
                            "Invalid file URL string \"" + url.toStdString() + "\".");
    decodeField(json, "folderID", entry.folderID);
    decodeField(json, "id", entry.id);
}

} // namespace Corvane
