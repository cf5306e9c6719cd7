#pragma once

#include <QString>
#include <QUuid>

namespace Corvane {

// One environment variable as the command editor holds it. A secret row's
// `value` is what the user typed now (empty when untouched);
// `hasStoredSecret` says the keychain already holds a value for it, and
// `storedName` is the name the row had when it was loaded (empty for a new
// row), so a rename can take its stored secret along. `id` names the row in
// the editor's list and is never stored.
struct EnvVarDraftRow
{
    QString name;
    QString value;
    bool isSecret = false;
    bool hasStoredSecret = false;
    QString storedName = {};
    QUuid id = QUuid::createUuid();

    friend bool operator==(const EnvVarDraftRow &, const EnvVarDraftRow &) = default;
};

} // namespace Corvane
