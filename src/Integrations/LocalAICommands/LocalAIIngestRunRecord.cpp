/*
 * Turns a run record into JSON and back, field by field under the same names, so a field added to
 * one function belongs in the other too. encodedLine gives the form the run history appends; its
 * latestNow decodes a line and compares the version afterwards, as from_json does not check it.
 */
#include "Integrations/LocalAICommands/LocalAIIngestRunRecord.h"

namespace Corvane {

void to_json(Json &json, const LocalAIIngestRunRecord &record)
{
    json = Json::object();
    encodeField(json, "version", record.version);
    // Written in UTC, so the text does not depend on the time zone the record carries.
    encodeDateField(json, "timestamp", record.timestamp.toUTC(), DateCoding::Iso8601);
    encodeField(json, "transcriptID", record.transcriptID);
    encodeField(json, "transcriptTitle", record.transcriptTitle);
    encodeField(json, "succeeded", record.succeeded);
    encodeField(json, "failed", record.failed);
    encodeField(json, "skipped", record.skipped);
    encodeField(json, "duration", record.duration);
    encodeField(json, "commands", record.commands);
    encodeField(json, "runID", record.runID);
}

void from_json(const Json &json, LocalAIIngestRunRecord &record)
{
    detail::requireObject(json, "LocalAIIngestRunRecord");
    decodeField(json, "version", record.version);
    decodeDateField(json, "timestamp", record.timestamp, DateCoding::Iso8601Lenient);
    decodeField(json, "transcriptID", record.transcriptID);
    decodeField(json, "transcriptTitle", record.transcriptTitle);
    decodeField(json, "succeeded", record.succeeded);
    decodeField(json, "failed", record.failed);
    decodeField(json, "skipped", record.skipped);
    decodeField(json, "duration", record.duration);
    decodeField(json, "commands", record.commands);
    decodeField(json, "runID", record.runID);
}

QByteArray LocalAIIngestRunRecord::encodedLine() const
{
    // The history is split at line feeds, so the result must hold none.
    return writeJson(encodeValue(*this), JsonWriteOptions{false, true, false});
}

} // namespace Corvane
