/*
 * Maps a provider kind to a freshly built description through one switch. The helper cloud() fills
 * the fields every kind has and assumes a required key and no base URL. The branches for Azure
 * OpenAI, Ollama, LM Studio and custom endpoints then override what differs, which must happen
 * after the helper has run. The model names come from CloudProviderConfig.
 */
#include "Integrations/LanguageModels/ProviderSettings/ProviderKindPresentation.h"

#include "Integrations/LanguageModels/Config/CloudProviderConfig.h"

namespace Corvane {

namespace {

// Despite its name, this is also the starting point for the local and custom kinds.
ProviderKindPresentation cloud(ProviderKind kind, const char *shortLabel, const char *symbol, const char *name,
                               QStringList models)
{
    ProviderKindPresentation p;
    // The text id is built from the kind's raw value, so changing a raw value also changes the id
    // under which the label is looked up.
    p.labelKey = QStringLiteral("settings.services.provider.") + rawValue(kind) + QStringLiteral(".label");
    p.shortLabel = QString::fromUtf8(shortLabel);
    p.systemImage = QString::fromUtf8(symbol);
    p.defaultDisplayName = QString::fromUtf8(name);
    p.requiresAPIKey = true;
    p.canonicalModels = std::move(models);
    return p;
}

} // namespace

ProviderKindPresentation ProviderKindPresentation::of(ProviderKind kind)
{
    using C = CloudProviderConfig;
    // There is no default branch, which lets compilers warn when a new kind has no case.
    switch (kind) {
    case ProviderKind::anthropic:
        return cloud(kind, "Anthropic", "a.circle", "Anthropic", C::anthropicCanonicalModels());
    case ProviderKind::openAI:
        return cloud(kind, "OpenAI", "circle.hexagonpath", "OpenAI", C::openAICanonicalModels());
    case ProviderKind::google:
        return cloud(kind, "Google", "g.circle", "Google Gemini", C::googleGeminiCanonicalModels());
    case ProviderKind::groq:
        return cloud(kind, "Groq", "bolt.circle", "Groq", C::groqCanonicalModels());
    case ProviderKind::xAI:
        return cloud(kind, "xAI", "x.circle", "xAI Grok", C::xAICanonicalModels());
    case ProviderKind::deepSeek:
        return cloud(kind, "DeepSeek", "d.circle", "DeepSeek", C::deepSeekCanonicalModels());
    case ProviderKind::azureOpenAI: {
        auto p = cloud(kind, "Azure OpenAI", "cloud.fill", "Azure OpenAI", C::azureOpenAICanonicalModels());
        // A base URL is required but none is proposed, because the address differs for each Azure
        // resource.
        p.requiresBaseURL = true;
        return p;
    }
    case ProviderKind::openRouter:
        return cloud(kind, "OpenRouter", "shuffle.circle", "OpenRouter", C::openRouterCanonicalModels());
    case ProviderKind::ollama: {
        auto p = cloud(kind, "Ollama", "cpu", "Ollama (local)", C::ollamaCanonicalModels());
        p.requiresBaseURL = true;
        // Undoes the value set by cloud(): this server is used without a key.
        p.requiresAPIKey = false;
        p.defaultBaseURL = QStringLiteral("http://localhost:11434");
        p.showsLocalHealth = true;
        return p;
    }
    case ProviderKind::lmStudio: {
        auto p = cloud(kind, "LM Studio", "desktopcomputer", "LM Studio (local)", C::lmStudioCanonicalModels());
        p.requiresBaseURL = true;
        p.requiresAPIKey = false;
        // The version segment belongs to this base, since ProviderModelListFetcher appends only
        // "/models" for this kind.
        p.defaultBaseURL = QStringLiteral("http://localhost:1234/v1");
        p.showsLocalHealth = true;
        return p;
    }
    case ProviderKind::custom: {
        auto p = cloud(kind, "Custom", "slider.horizontal.3", "Custom Endpoint", C::customCanonicalModels());
        p.requiresBaseURL = true;
        // The key is optional, not unused: ProviderModelListFetcher still sends one when it is
        // given.
        p.requiresAPIKey = false;
        return p;
    }
    }
    // Reached only with a value outside the listed kinds, which is then shown as Anthropic.
    return cloud(ProviderKind::anthropic, "Anthropic", "a.circle", "Anthropic", C::anthropicCanonicalModels());
}

} // namespace Corvane
