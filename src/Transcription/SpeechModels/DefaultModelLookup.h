#pragma once

#include "Transcription/SpeechModels/PrewarmModelHandle.h"

#include <QCoroTask>

#include <optional>

namespace Corvane {

// Names the installed model that should be loaded ahead of use. Never fails:
// a lookup that cannot tell answers nothing ("no default model installed").
class DefaultModelLookup
{
public:
    virtual ~DefaultModelLookup() = default;
    virtual QCoro::Task<std::optional<PrewarmModelHandle>> defaultModelHandle() = 0;
};

// A fixed answer, for the demo build and previews.
class FakeDefaultModelLookup final : public DefaultModelLookup
{
public:
    explicit FakeDefaultModelLookup(std::optional<PrewarmModelHandle> handle = std::nullopt)
        : m_handle(std::move(handle))
    {
    }

    const std::optional<PrewarmModelHandle> &handle() const { return m_handle; }
    // A copy: QCoro moves from a member given to co_return.
    QCoro::Task<std::optional<PrewarmModelHandle>> defaultModelHandle() override
    {
        co_return std::optional<PrewarmModelHandle>(m_handle);
    }

private:
    std::optional<PrewarmModelHandle> m_handle;
};

} // namespace Corvane
