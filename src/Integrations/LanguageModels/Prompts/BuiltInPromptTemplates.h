#pragma once

// The four prompt templates the prompt library starts with. Each has a fixed
// identifier, a title and a body: guidance that becomes the extra summary
// instructions when the prompt is chosen for a transcript.

#include <QList>
#include <QString>
#include <QUuid>

namespace Corvane {

struct BuiltInPromptTemplate
{
    QUuid id;
    QString title;
    QString body;

    friend bool operator==(const BuiltInPromptTemplate &, const BuiltInPromptTemplate &) = default;
};

namespace BuiltInPromptTemplates {

// Standup, Interview, Lecture notes, Decisions only, in that order.
const QList<BuiltInPromptTemplate> &all();

} // namespace BuiltInPromptTemplates

} // namespace Corvane
