#pragma once

// The dictation grammar fix over the user's chat provider: the correction
// instructions go as the system prompt and the dictated text as the one user
// message, with no earlier conversation, so nothing of another request
// reaches the model. A provider failure propagates as its ChatError.

#include "Corvane/Pipeline/DictationTextCorrector.h"

#include <memory>

namespace Corvane {

class ChatProvider;

class ChatDictationTextCorrector final : public DictationTextCorrector
{
public:
    explicit ChatDictationTextCorrector(std::shared_ptr<ChatProvider> provider);

    QCoro::Task<QString> correct(QString instructions, QString text, QString language) override;

private:
    std::shared_ptr<ChatProvider> m_provider;
};

} // namespace Corvane
