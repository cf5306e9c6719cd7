#pragma once

// What a library holds of voice memos, counted: recordings, takes, markers
// and notes. The flow's tests read it from their store, the program tests
// from the program's library after it has ended.
//   EXPECT_EQ(StoredRows::of(context), (StoredRows{1, 2, 1, 1}));

#include "Models/Marker.h"
#include "Models/Note.h"
#include "Models/Recording.h"
#include "Models/Take.h"
#include "Platform/Store/ModelContext.h"

#include <ostream>

namespace Corvane::Testing {

struct StoredRows
{
    qint64 recordings = 0;
    qint64 takes = 0;
    qint64 markers = 0;
    qint64 notes = 0;
    bool operator==(const StoredRows &) const = default;

    static StoredRows of(ModelContext &context)
    {
        return {context.fetchCount<Recording>(), context.fetchCount<Take>(), context.fetchCount<Marker>(),
                context.fetchCount<Note>()};
    }
};

inline std::ostream &operator<<(std::ostream &out, const StoredRows &s)
{
    return out << "{recordings " << s.recordings << ", takes " << s.takes << ", markers " << s.markers << ", notes "
               << s.notes << "}";
}

} // namespace Corvane::Testing
