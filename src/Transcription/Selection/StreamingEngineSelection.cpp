/*
 * Turns a selection into log text; the unsupportedHost text sits after the switch, so a value
 * outside the enum returns it too.
 */
#include "Transcription/Selection/StreamingEngineSelection.h"

namespace Corvane {

QString StreamingEngineSelection::description() const
{
    switch (reason) {
    case Reason::real:
        return QStringLiteral("real");
    case Reason::missingModel:
        return QStringLiteral("missingModel(%1)").arg(variantID);
    case Reason::unsupportedHost:
        break;
    }
    return QStringLiteral("unsupportedHost");
}

} // namespace Corvane
