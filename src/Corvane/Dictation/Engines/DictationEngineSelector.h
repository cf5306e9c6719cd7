#pragma once

// Turns the stored dictation engine id into the batch engine of a take.
//
// - "cloud-<provider>" (case-sensitive prefix): that cloud service when its
//   credential (and, for the custom server, its address) is stored; an
//   unknown provider or a missing credential logs, records
//   engineUnavailable(id, "local-whisper-small.en") and falls back to the
//   on-device engine.
// - any other id: the on-device engine. The variant the id names
//   ("local-whisper-small.en" names "openai_whisper-small.en") is used when
//   installed; otherwise the default installed model, with
//   engineUnavailable(id, "local-whisper") recorded when the user chose that
//   variant (the default id is only a wish).
// - no on-device engine either (host not capable, no model installed, a
//   broken model): captureFailed("local engine unavailable: ...") (after a
//   cloud fallback the cloud's engineUnavailable stays) and no engine. There is no fake engine in this path, ever.
// A successful choice of exactly what was asked for clears a setup error the
// selector itself recorded before. Main thread.

#include "Corvane/Dictation/DictationEngineChoice.h"
#include "Corvane/Dictation/DictationEngineID.h"

#include <QCoroTask>
#include <QUrl>

#include <functional>
#include <memory>

namespace Corvane {

class HttpSession;
class KeychainCredentialStore;
class LiveDictationStatus;
class ModelStore;
class UserDefaults;

class DictationEngineSelector
{
public:
    static inline const char *defaultEngineID = kDefaultDictationEngineID;

    struct Services
    {
        ModelStore &modelStore;
        std::shared_ptr<KeychainCredentialStore> credentialStore;
        LiveDictationStatus &status;
        bool isCapableHost = true;
        QUrl modelsRoot;
        std::function<std::shared_ptr<HttpSession>()> makeSession{}; // empty: the cloud engines' default
    };

    // The stored id, or the default when absent or empty.
    static QString storedEngineID(const UserDefaults &defaults);
    // The catalog variant an on-device id names ("openai_whisper-small.en"); empty when it names none.
    static QString variantForEngineID(const QString &engineID);

    static QCoro::Task<DictationEngineChoice> selectEngine(QString engineID, Services services);

private:
    // `recordFailure` false keeps a setup error the caller already recorded.
    static QCoro::Task<DictationEngineChoice> resolveLocalEngine(QString engineID, Services services,
                                                                 bool recordFailure = true);
};

} // namespace Corvane
