#pragma once

// Helpers for the vendor shape tests: a small transcript input, JSON of a body,
// and the SummaryError a reader throws.

#include "Integrations/LanguageModels/Contracts/ChatError.h"
#include "Integrations/LanguageModels/Contracts/SummaryError.h"
#include "Integrations/LanguageModels/Contracts/SummaryInput.h"
#include "Platform/ValueCoding.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace Corvane::Testing {

inline SummaryInput sampleInput()
{
    SummaryInput input;
    input.transcriptID = QUuid::fromString(QStringLiteral("{6f9619ff-8b86-d011-b42d-00cf4fc964ff}"));
    input.language = QStringLiteral("en");
    input.segments = {{0, 2, QStringLiteral("Ship it Friday."), QStringLiteral("Ana")},
                      {2, 4, QStringLiteral("Agreed."), QStringLiteral("Bo")}};
    input.speakerNames = {QStringLiteral("Ana"), QStringLiteral("Bo")};
    return input;
}

inline Json body(const QByteArray &bytes)
{
    return Json::parse(bytes.toStdString());
}

// The error `work` throws, or nothing when it returns.
template<typename Error>
std::optional<Error> thrown(const std::function<void()> &work)
{
    try {
        work();
    } catch (const Error &error) {
        return error;
    }
    return std::nullopt;
}

inline std::optional<SummaryError> summaryFailure(const std::function<void()> &work)
{
    return thrown<SummaryError>(work);
}

} // namespace Corvane::Testing
