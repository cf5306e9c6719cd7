#pragma once

// One step that follows every saved transcript (an export, a summary, an
// index). A hook never fails the pipeline: it catches, logs and reports its
// own failures and always returns normally. Runs on the main thread and
// suspends only while it awaits an outside service.

#include "Corvane/Pipeline/PostTranscribeContext.h"

#include <QCoroTask>

namespace Corvane {

class PostTranscribeHook
{
public:
    virtual ~PostTranscribeHook() = default;
    virtual QCoro::Task<void> run(PostTranscribeContext context) = 0;
};

} // namespace Corvane
