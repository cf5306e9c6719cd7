#pragma once

#include "Platform/Credentials/CredentialKey.h"
#include "Transcription/TranscriptionEngine.h"

#include <memory>

namespace Corvane {

class CloudSTTProviderAdapter;
class HttpSession;
class KeychainCredentialStore;

// Transcribes one audio file through a cloud speech service. What differs
// between services lives in the adapter; the engine reads the key from the
// keychain at the start of every job, sends the submission, classifies the
// answer, polls a server-side job when the adapter asks for it and reports
// everything as events: started, one segmentEmitted per segment, completed —
// or started, failed with a text for the user. A consumer that stops reading
// cancels the job, which then ends without a terminal event.
//
// Lives on the thread that made it (the session's thread); jobs interleave
// on its event loop. A job keeps what it needs alive, so dropping the engine
// does not cut a running job short.
class CloudSTTEngine final : public TranscriptionEngine
{
public:
    CloudSTTEngine(std::shared_ptr<const CloudSTTProviderAdapter> adapter, CredentialKey credentialKey,
                   std::shared_ptr<KeychainCredentialStore> credentialStore, std::shared_ptr<HttpSession> session);
    ~CloudSTTEngine() override;

    TranscriptionEventStream transcribe(const QUrl &audioURL, const std::optional<QString> &language) override;

    const CloudSTTProviderAdapter &adapter() const;
    const CredentialKey &credentialKey() const;

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};

} // namespace Corvane
