#pragma once

#include <QString>

#include <stdexcept>

namespace Corvane {

// For engines that cannot run on the host. Hosts without a working engine
// get the fake instead, so no engine here raises it.
class DiarizationEngineError : public std::runtime_error
{
public:
    enum class Code { unavailableOnThisPlatform };

    explicit DiarizationEngineError(Code code = Code::unavailableOnThisPlatform)
        : std::runtime_error(description(code).toStdString()), m_code(code)
    {
    }

    Code code() const { return m_code; }

    static QString description(Code)
    {
        return QStringLiteral("The diarization pipeline is not available on this build; diarization is unavailable.");
    }

private:
    Code m_code;
};

} // namespace Corvane
