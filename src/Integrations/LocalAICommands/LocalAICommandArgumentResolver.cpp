/*
 * Fills double-brace tokens in templates by copying the template into a new string from left to
 * right. resolve() looks for the next "{{", copies the text before it, then writes either a
 * token's value or a single brace; resolveAll() does this per argument.
 */
#include "Integrations/LocalAICommands/LocalAICommandArgumentResolver.h"

namespace Corvane {

QString LocalAICommandArgumentResolver::tokenText(Token token)
{
    return rawValue(token);
}

std::optional<LocalAICommandArgumentResolver::Token> LocalAICommandArgumentResolver::tokenFromText(const QString &text)
{
    return enumFromRaw<Token>(text);
}

QString LocalAICommandArgumentResolver::resolve(const QString &templateText, const Values &values)
{
    static const QString opening = QStringLiteral("{{");
    if (!templateText.contains(opening))
        return templateText;

    QString result;
    result.reserve(templateText.size());
    qsizetype position = 0;
    while (position < templateText.size()) {
        const qsizetype next = templateText.indexOf(opening, position);
        if (next < 0) {
            result += QStringView(templateText).mid(position);
            break;
        }
        result += QStringView(templateText).mid(position, next - position);
        bool replaced = false;
        // The order of the tokens does not matter here, since no token text is the beginning of
        // another.
        for (const Token token : allCases<Token>()) {
            const QString text = tokenText(token);
            const auto value = values.constFind(token);
            if (value != values.cend() && QStringView(templateText).mid(next).startsWith(text)) {
                // With title "Hi", "a{{title}}b" finds the token at 1, moves on to 10 and yields
                // "aHib".
                result += *value;
                position = next + text.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            // Moves on by one brace, not two, so an overlapping token is still found: in
            // "{{{title}}" the first brace is copied and the token matches at 1.
            result += opening.front();
            position = next + 1;
        }
    }
    return result;
}

QStringList LocalAICommandArgumentResolver::resolveAll(const QStringList &templates, const Values &values)
{
    QStringList resolved;
    resolved.reserve(templates.size());
    for (const QString &templateText : templates)
        resolved << resolve(templateText, values);
    return resolved;
}

} // namespace Corvane
