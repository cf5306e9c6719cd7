#pragma once

// The languages the translation tests translate between.

#include "Translation/TranslationLanguage.h"

#include <QString>

namespace Corvane::Testing {

inline const TranslationLanguage kEnglish = TranslationLanguage::english();
inline const TranslationLanguage kFrench{QStringLiteral("fr"), QStringLiteral("French")};
inline const TranslationLanguage kGerman{QStringLiteral("de"), QStringLiteral("German")};

} // namespace Corvane::Testing
