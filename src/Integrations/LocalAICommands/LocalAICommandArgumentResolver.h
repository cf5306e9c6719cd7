#pragma once

// The tokens a command's argument templates and wiki-page name templates may
// hold, and their substitution.
//
// Substitution is one pass over the template: each token text found in the
// template is replaced by its value, and inserted values are never searched
// again. A title holding "{{vaultRoot}}" or "{{transcriptId}}" therefore
// stays as the user wrote it. A template without "{{" comes back unchanged;
// a token without a value stays as written; other double-brace text stays.

#include "Platform/RawEnum.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace Corvane {

// Declaration order is the order the tokens are listed in.
enum class LocalAICommandToken { notePath, vaultRoot, title, createdAt, transcriptId };
CORVANE_RAW_ENUM(LocalAICommandToken, (notePath, "{{notePath}}"), (vaultRoot, "{{vaultRoot}}"), (title, "{{title}}"),
                 (createdAt, "{{createdAt}}"), (transcriptId, "{{transcriptId}}"))

class LocalAICommandArgumentResolver
{
public:
    using Token = LocalAICommandToken;
    using Values = QHash<Token, QString>;

    static QString tokenText(Token token);
    static std::optional<Token> tokenFromText(const QString &text);

    static QString resolve(const QString &templateText, const Values &values);
    // One argument per template element, in order.
    static QStringList resolveAll(const QStringList &templates, const Values &values);
};

} // namespace Corvane
