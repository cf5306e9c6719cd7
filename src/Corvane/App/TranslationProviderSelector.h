#pragma once

// Fills the on-device speech translation slot while the production container
// is built: a WhisperTranslationProvider over the folder of the default
// installed speech model (the first default the model store lists), on a host
// that runs the on-device engine. Otherwise there is no provider and the
// reason says which of these it was, in words the translation screens show:
// the host cannot run the engine, the installed models cannot be read, no
// model is the default, or the default's folder name is not one we use.
// A model installed or made default later reaches the slot at the next launch.
// Main thread; never throws. Each choice is logged.

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>

namespace Corvane {

class ModelStore;
class TranslationProvider;

struct TranslationProviderSelector
{
    struct WhisperChoice
    {
        std::shared_ptr<TranslationProvider> provider; // none: see unavailableReason
        QString unavailableReason;
    };

    static QCoro::Task<WhisperChoice> makeWhisperProvider(ModelStore &modelStore, bool isCapableHost, QUrl modelsRoot);
};

} // namespace Corvane
