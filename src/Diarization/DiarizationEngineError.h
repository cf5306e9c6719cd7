#pragma once

#include "Platform/ComponentError.h"

#include <QString>

namespace Corvane {

enum class DiarizationEngineErrorCode { unavailableOnThisPlatform };

// For engines that cannot run on the host. Hosts without a working engine
// get the fake instead, so no engine here raises it.
class DiarizationEngineError : public ComponentError<DiarizationEngineErrorCode>
{
public:
    using Code = DiarizationEngineErrorCode;

    explicit DiarizationEngineError(Code code = Code::unavailableOnThisPlatform)
        : ComponentError(code, description(code), ErrorDomain::transcription)
    {
    }

    static QString description(Code)
    {
        return QStringLiteral("The diarization pipeline is not available on this build; diarization is unavailable.");
    }
};

} // namespace Corvane
