/*
 * Copies the built-in templates into the store as AIPrompt rows with a single save, after a count
 * has shown that there are none. Control runs from count to insert to save, and a failure at
 * either end is logged and turned into 0. The local list of inserted rows serves both the result
 * and the clean-up after a failed save.
 */
#include "Integrations/LanguageModels/Prompts/BuiltInPromptSeeder.h"

#include "Integrations/LanguageModels/Prompts/BuiltInPromptTemplates.h"
#include "Models/AIPrompt.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/StoreError.h"

#include <vector>

namespace Corvane::BuiltInPromptSeeder {

int seed(ModelContext &context)
{
    static const Logger logger = Logger::make(QStringLiteral("BuiltInPromptSeeder"));
    qint64 count = 0;
    try {
        count = context.fetchCount<AIPrompt>();
    } catch (const std::exception &error) {
        logger.error(u"Built-in prompt seed: fetch failed \u2014 %1", pub(QString::fromUtf8(error.what())));
        // A failed count must not pass for an empty library, or seeding could add to existing
        // prompts.
        return 0;
    }
    if (count > 0) {
        logger.debug(u"Built-in prompt seed skipped: %1 row(s) already present.", count);
        return 0;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::vector<std::shared_ptr<AIPrompt>> inserted;
    const QList<BuiltInPromptTemplate> &templates = BuiltInPromptTemplates::all();
    for (qsizetype i = 0; i < templates.size(); ++i) {
        const BuiltInPromptTemplate &t = templates.at(i);
        // One clock reading plus the index gives strictly rising times: now, then 1, 2 and 3 ms
        // later.
        const QDateTime at = now.addMSecs(i);
        auto prompt = AIPrompt::make(t.id, t.title, t.body, at, at, std::nullopt);
        context.insert(prompt);
        inserted.push_back(prompt);
    }
    try {
        context.save();
    } catch (const std::exception &error) {
        logger.error(u"Built-in prompt seed save failed: %1", pub(QString::fromUtf8(error.what())));
        // Not left pending: a later save of the shared context must not write them.
        for (const auto &prompt : inserted)
            context.deleteModel(prompt);
        return 0;
    }
    logger.info(u"Seeded %1 built-in prompt(s).", int(inserted.size()));
    return int(inserted.size());
}

} // namespace Corvane::BuiltInPromptSeeder
