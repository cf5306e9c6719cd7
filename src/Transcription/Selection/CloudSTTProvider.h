#pragma once

#include "Platform/Credentials/CredentialKey.h"
#include "Platform/RawEnum.h"

#include <memory>

namespace Corvane {

class CloudSTTProviderAdapter;

// The cloud speech services a recording can be sent to, in the order the
// engine pickers list them. Raw values equal the case names (case-exact);
// the stored engine choices are built on them ("cloud:" + raw value in the
// settings, "cloud-" + raw value for dictation).
enum class CloudSTTProvider { openAIWhisper, elevenLabsScribe, deepgramNova, groq, customServer };
CORVANE_RAW_ENUM_NAMES(CloudSTTProvider, openAIWhisper, elevenLabsScribe, deepgramNova, groq, customServer)

// The keychain account of the provider: its API key, or for the custom
// server the account that holds the server's address (its optional key
// lives under CredentialKey::cloudSTTCustomServer).
CredentialKey credentialKey(CloudSTTProvider provider);

// A new request adapter with the provider's fixed settings (ids, price per
// minute, endpoint). The custom server's adapter here is for listing and
// pricing only: a placeholder address on the loopback host; the engine that
// runs against a real server is built from the stored address
// (CloudSTTEngineSelector).
std::shared_ptr<const CloudSTTProviderAdapter> makeAdapter(CloudSTTProvider provider);

} // namespace Corvane
