#pragma once

// What a start-up drain of the spool could not import, for the user to be
// told: each file whose import failed (its entry stays and is tried again at
// the next launch) and each file the import had moved that is gone since.

#include <QList>
#include <QString>
#include <QUrl>

namespace Corvane {

struct SpoolDrainReport
{
    struct Unimported
    {
        QUrl file;      // where the file lies (or lay)
        QString reason; // why it was not imported
        bool retried;   // its entry stays for the next launch

        bool operator==(const Unimported &) const = default;
    };

    int imported = 0;
    QList<Unimported> unimported;

    bool operator==(const SpoolDrainReport &) const = default;
};

} // namespace Corvane
