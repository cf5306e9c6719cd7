#pragma once

// The sidebar's people: every stored speaker, sorted by name, with the number
// of segments attributed to it (0 included) and its avatar colour. The
// speakers of the user (role "user", one per captions session, say) are one
// person: the row of the one with the most segments, at its place by name,
// counting the segments of them all. Refetched
// after every save that touched speakers or segments, so a new speaker, a
// rename or a re-attribution shows at once; the counts come from one grouped
// query. A library of thousands of speakers takes a while to read, so a store
// file is read on a worker and the rows arrive after start-up's first frame
// (a store in memory is read at once). Main thread.
//
// The avatar colour comes from the speaker's stored text: lower-cased, spaces
// and tabs trimmed at both ends (line breaks are not), then one of five
// colours, each written with or without a leading "#"; anything else gives
// the first of them.

#include "Models/Speaker.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/ViewModel/RecordListModel.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace Corvane {

class SidebarPeopleListModel : public Corvane::RecordListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sidebar")

public:
    // Roles: "speakerId", "name", "personColor", "count", "storeRow" (keys
    // are speaker ids).
    explicit SidebarPeopleListModel(ModelContext &context, QObject *parent = nullptr);

    // The store identity of the speaker on `row`; none outside the rows.
    std::optional<PersistentIdentifier> speakerAt(int row) const;

    static QColor avatarColor(const QString &stored);

private:
    static std::vector<Row> fetch(ModelContext &context);

    QString m_storeIdentifier;
};

} // namespace Corvane
