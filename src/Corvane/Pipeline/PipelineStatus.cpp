/*
 * Compares two statuses by their case and by the one payload that case carries, and turns a status
 * into short text, which the stream printer reuses.
 */
#include "Corvane/Pipeline/PipelineStatus.h"

#include <ostream>

namespace Corvane {

bool PipelineStatus::operator==(const PipelineStatus &other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Kind::transcribing:
        return progress == other.progress;
    case Kind::failed:
        return message == other.message;
    // idle, recording and completed carry no payload, so a progress or message left in one of them
    // does not make it differ from another of the same case.
    default:
        return true;
    }
}

QString describe(const PipelineStatus &status)
{
    switch (status.kind) {
    case PipelineStatus::Kind::idle:
        return QStringLiteral("idle");
    case PipelineStatus::Kind::recording:
        return QStringLiteral("recording");
    case PipelineStatus::Kind::transcribing:
        return QStringLiteral("transcribing(%1)").arg(status.progress);
    case PipelineStatus::Kind::completed:
        return QStringLiteral("completed");
    case PipelineStatus::Kind::failed:
        return QStringLiteral("failed(%1)").arg(status.message);
    }
    return {};
}

void PrintTo(const PipelineStatus &status, std::ostream *os)
{
    *os << describe(status).toStdString();
}

} // namespace Corvane
