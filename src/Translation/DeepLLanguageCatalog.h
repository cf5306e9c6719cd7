#pragma once

// The DeepL service's languages: the targets the app offers for it, and the
// service code for an app language tag.
//
// deepLCode() lower-cases the tag and looks it up; a tag that is not a key
// falls back to its language and script ("zh-Hant-TW" → "zh-hant" → ZH-HANT),
// then to its bare language ("en-AU" → "en" → EN-US). Trying the script first
// keeps a Traditional Chinese tag with a region from turning into Simplified.

#include "Translation/TranslationLanguage.h"

#include <QList>
#include <QString>

#include <optional>

namespace Corvane::DeepLLanguageCatalog {

const QList<TranslationLanguage> &targetLanguages();

std::optional<QString> deepLCode(const QString &bcp47);

} // namespace Corvane::DeepLLanguageCatalog
