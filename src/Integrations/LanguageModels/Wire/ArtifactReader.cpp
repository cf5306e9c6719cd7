/*
 * Copies the fields of a parsed artefact into result records. A missing main field throws, while a
 * flawed detail is dropped and the rest is kept. The caller's prefix names the vendor in the error
 * text.
 */
#include "Integrations/LanguageModels/Wire/ArtifactReader.h"

#include "Integrations/LanguageModels/Contracts/SummaryError.h"
#include "Integrations/LanguageModels/Wire/WireJson.h"

namespace Corvane::ArtifactReader {

namespace {

// Returns a reference into the artefact, so the artefact must outlive the loop over it.
const Json &items(const Json &artefact, const QString &prefix)
{
    const auto it = artefact.find("items");
    if (it == artefact.end() || !WireJson::isArrayOfObjects(*it))
        throw SummaryError::providerFailed(prefix + QStringLiteral("missing items field"));
    return *it;
}

} // namespace

SummaryResult summary(const Json &artefact, const QString &prefix)
{
    const auto text = WireJson::string(artefact, "summary");
    if (!text)
        throw SummaryError::providerFailed(prefix + QStringLiteral("missing summary field"));
    SummaryResult result{*text, {}};
    const auto highlights = artefact.find("highlights");
    if (highlights != artefact.end() && highlights->is_array()) {
        // Lines are gathered apart and stored only after the whole list has passed: ["a", 3, "b"]
        // returns at the 3 with no highlights, not with "a" alone.
        QStringList lines;
        for (const auto &line : *highlights) {
            if (!line.is_string())
                return result;
            lines.append(QString::fromStdString(line.get_ref<const std::string &>()));
        }
        result.highlights = lines;
    }
    return result;
}

QList<ActionItem> actionItems(const Json &artefact, const QString &prefix)
{
    QList<ActionItem> result;
    for (const auto &entry : items(artefact, prefix)) {
        // Of two entries where one has only an assigneeName, one item results and no error is
        // raised.
        const auto text = WireJson::string(entry, "text");
        if (!text)
            continue;
        ActionItem item;
        // Reading the same reply twice therefore gives items with different identifiers.
        item.id = QUuid::createUuid();
        item.text = *text;
        item.assigneeName = WireJson::nonEmptyString(entry, "assigneeName");
        if (const auto due = WireJson::nonEmptyString(entry, "dueDate"))
            item.dueDate = WireJson::fullDate(*due);
        item.done = false;
        result.append(std::move(item));
    }
    return result;
}

QList<Decision> decisions(const Json &artefact, const QString &prefix)
{
    QList<Decision> result;
    for (const auto &entry : items(artefact, prefix)) {
        const auto text = WireJson::string(entry, "text");
        if (!text)
            continue;
        result.append(Decision{QUuid::createUuid(), *text, WireJson::nonEmptyString(entry, "madeBy")});
    }
    return result;
}

} // namespace Corvane::ArtifactReader
