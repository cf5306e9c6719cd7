#pragma once

#include <QString>
#include <QUrl>

namespace Corvane {

// The installed model to load ahead of use: its folder (models root + the
// row's folder name, built by ModelStoragePaths::variantFolder so that every
// caller names one folder with one URL) and its variant id.
struct PrewarmModelHandle
{
    QUrl folderURL;
    QString variantID;

    bool operator==(const PrewarmModelHandle &) const = default;
};

} // namespace Corvane
