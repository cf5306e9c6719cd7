#pragma once

#include "Transcription/Selection/CloudSTTProvider.h"
#include "Transcription/TranscriptionEngine.h"

#include <QCoroTask>

#include <memory>

namespace Corvane {

class HttpSession;
class KeychainCredentialStore;

// Turns a cloud speech provider into a ready engine when the user has stored
// what it needs, and into nothing otherwise ("not configured"; each caller
// falls back in its own way).
//  - A hosted service needs its API key: an absent or empty key (not
//    trimmed: a key of spaces counts) gives nothing. The engine is given the
//    key's account, never the secret, and reads it again when a job starts.
//  - The custom server needs its address (CredentialKey::cloudSTTCustomServerURL):
//    trimmed, "/v1/audio/transcriptions" appended unless already there; a
//    blank or unparsable address gives nothing. Its API key is optional
//    (CredentialKey::cloudSTTCustomServer).
// A keychain failure is logged and counts as not configured. Never throws;
// main thread. `session` carries the engine's requests; callers pass a new
// one with the default configuration (30 s between bytes, 600 s per exchange).
class CloudSTTEngineSelector
{
public:
    static QCoro::Task<std::unique_ptr<TranscriptionEngine>> selectEngine(
        CloudSTTProvider provider, std::shared_ptr<KeychainCredentialStore> credentialStore,
        std::shared_ptr<HttpSession> session);
};

} // namespace Corvane
