/*
 * Gives model management its log handles, one accessor function per log category.
 */
#pragma once

#include "Platform/Logging/Logger.h"

namespace Corvane {

// Log handles of model management, made once each.
inline const Logger &modelCatalogLog()
{
    // A function-local static is built on the first call, and just once even when threads race for
    // it. As the function is inline, the source files that include this header share one handle,
    // and the returned reference stays valid until static destruction at exit.
    static const Logger log = Logger::make(QStringLiteral("ModelCatalog"));
    return log;
}
inline const Logger &modelDownloaderLog()
{
    static const Logger log = Logger::make(QStringLiteral("ModelDownloader"));
    return log;
}
inline const Logger &modelIntegrityLog()
{
    static const Logger log = Logger::make(QStringLiteral("ModelIntegrity"));
    return log;
}
inline const Logger &modelPathsLog()
{
    static const Logger log = Logger::make(QStringLiteral("DIAG-models"));
    return log;
}
inline const Logger &modelStoreLog()
{
    static const Logger log = Logger::make(QStringLiteral("ModelStore"));
    return log;
}
inline const Logger &prewarmLog()
{
    static const Logger log = Logger::make(QStringLiteral("WhisperPrewarmCoordinator"));
    return log;
}

} // namespace Corvane
