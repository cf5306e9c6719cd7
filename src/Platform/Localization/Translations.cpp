#include "Platform/Localization/Translations.h"

#include "Platform/Logging/Logger.h"

#include <QCoreApplication>
#include <QTranslator>

#include <memory>

namespace Corvane {

bool installTranslations(QCoreApplication &application)
{
    static const auto log = Logger::make(QStringLiteral("Localization"));
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral(":/i18n/corvane_en.qm"))) {
        log.error(u"The text table is missing; screens show text ids.");
        return false;
    }
    translator->setParent(&application);
    application.installTranslator(translator.release()); // owned by the application from here
    return true;
}

} // namespace Corvane
