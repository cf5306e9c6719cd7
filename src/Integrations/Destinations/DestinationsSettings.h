#pragma once

// The folders the user chose as export destinations. Each holds the folder's
// bookmark (its absolute path, see Platform/Bookmark.h); absent means none.

#include "Platform/SettingKey.h"

namespace Corvane {

struct DestinationsSettings
{
    static inline const SettingKey<QByteArray> vaultFolderBookmark{"export.folder.bookmark"};
    static inline const SettingKey<QByteArray> logseqPagesFolderBookmark{"logseq.pagesFolder.bookmark"};
};

} // namespace Corvane
