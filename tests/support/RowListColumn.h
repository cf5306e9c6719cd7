#pragma once

// The values of one role down a list model's rows, as strings, for tests
// that compare what a list shows.

#include "Platform/ViewModel/RowListModel.h"

#include <QStringList>

namespace Corvane::Testing {

inline QStringList column(const RowListModel &model, const char *role)
{
    QStringList values;
    for (int row = 0; row < model.count(); ++row)
        values << model.value(row, role).toString();
    return values;
}

} // namespace Corvane::Testing
