#pragma once

// What a program's library says: the text of every stored segment in the
// order it was spoken, as one string, for checking recognised words against
// what was said (WordErrorRate). Opens the store beside the running program.

#include "Models/Segment.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include <QStringList>

#include <algorithm>

namespace Corvane::Testing {

// `dataFolder`: the program's data folder (ScreenProgram::dataFolder()).
inline QString storedWords(const QString &dataFolder)
{
    ModelContainer library(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                           ModelConfiguration::file(dataFolder + QStringLiteral("/Corvane.sqlite")));
    auto segments = library.mainContext().fetch<Segment>();
    std::stable_sort(segments.begin(), segments.end(),
                     [](const auto &a, const auto &b) { return a->startSeconds() < b->startSeconds(); });
    QStringList parts;
    for (const auto &segment : segments)
        parts << segment->text();
    return parts.join(QLatin1Char(' '));
}

} // namespace Corvane::Testing
