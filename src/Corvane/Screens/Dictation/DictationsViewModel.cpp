#include "Corvane/Screens/Dictation/DictationsViewModel.h"

#include "Corvane/App/AppSettings.h"
#include "Corvane/AppState/ScreenNavigator.h"
#include "Corvane/Screens/Home/HomeRecentCards.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Permissions/PermissionsService.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/StoreError.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"

#include <QLocale>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace Corvane {

namespace {

const Logger &dictationsLog()
{
    static const Logger logger = Logger::make(QStringLiteral("Dictations"));
    return logger;
}

constexpr int kPreviewLength = 80;
// The newest this many are listed (a search looks through every dictation
// and shows as many matches).
constexpr qint64 kListedLimit = 500;
// Typing narrows the list once it pauses, not at every key.
constexpr std::chrono::milliseconds kSearchPause{250};
// A burst of saves (a dictation stored with its segments, an edit of one)
// is read once.
constexpr std::chrono::milliseconds kSaveSettle{250};

QString titleOf(const Recording &recording)
{
    //% "Untitled dictation"
    return recording.title().isEmpty() ? qtTrId("dictations.row.untitled") : recording.title();
}

// The transcript's said text: its segments that are not ignored, in time
// order, joined by a space.
QString spokenText(const Recording &recording)
{
    const auto transcript = recording.transcript();
    if (!transcript)
        return {};
    auto segments = transcript->segments();
    std::stable_sort(segments.begin(), segments.end(),
                     [](const auto &a, const auto &b) { return a->startSeconds() < b->startSeconds(); });
    QStringList texts;
    for (const auto &segment : segments)
        if (!segment->isIgnored())
            texts << segment->text();
    return texts.join(u' ').trimmed();
}

// At most `limit` user-perceived characters of `text`, then "…" when cut.
QString cut(const QString &text, int limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int characters = 0;
    while (finder.toNextBoundary() != -1) {
        if (++characters == limit) {
            const qsizetype end = finder.position();
            return end >= text.size() ? text : text.left(end) + QChar(0x2026);
        }
    }
    return text;
}

struct Dictation
{
    std::shared_ptr<Recording> recording;
    QString spoken;
    const HomeRecentCards::RelativeWhen *when;
};

QString subtitleOf(const Dictation &d)
{
    const QDateTime created = d.recording->createdAt();
    // The short time without seconds, whatever the locale's short format holds.
    QString format = QLocale().timeFormat(QLocale::ShortFormat);
    format.remove(QStringLiteral(":ss"));
    const QString time = QLocale().toString(created.toLocalTime().time(), format);
    return QStringList{d.when->text(created), time,
                       DictationsViewModel::durationText(d.recording->durationSeconds())}
        .join(QStringLiteral(" \u00B7 "));
}

const RoleTable<Dictation> &dictationRoles()
{
    static const RoleTable<Dictation> table{
        {"recordingId", [](const Dictation &d) { return uuidText(d.recording->id()); }},
        {"title", [](const Dictation &d) { return titleOf(*d.recording); }},
        {"subtitle", [](const Dictation &d) { return subtitleOf(d); }},
        {"preview", [](const Dictation &d) { return d.spoken.isEmpty() ? QString() : cut(d.spoken, kPreviewLength); }},
        {"accessibilityLabel",
         [](const Dictation &d) {
             const QString preview = d.spoken.isEmpty() ? QString() : cut(d.spoken, kPreviewLength);
             return QStringList{titleOf(*d.recording), subtitleOf(d), preview}.join(QStringLiteral(". "));
         }},
    };
    return table;
}

} // namespace

DictationsViewModel::DictationsViewModel(Services services, QObject *parent)
    : ViewModel(parent)
    , m_services(std::move(services))
    , m_dictations(m_services.context.container(),
                   {Recording::entity().name, Transcript::entity().name, Segment::entity().name},
                   dictationRoles().names(), [this] { return fetch(); })
{
    m_dictations.setSettleTime(kSaveSettle);
    m_searchPause.setSingleShot(true);
    m_searchPause.setInterval(kSearchPause);
    connect(&m_searchPause, &QTimer::timeout, this, [this] { m_dictations.refetch(); });
    m_dictations.refetch();
}

std::vector<RowListModel::Row> DictationsViewModel::fetch()
{
    // The store selects the dictations (and, without a search, only the
    // newest): the rest of the library is never read for this page.
    const QString needle = m_searchText.trimmed();
    FetchDescriptor<Recording> descriptor;
    descriptor.predicate =
        Recording::Keys::source == RecordingSource::dictation && Recording::Keys::deletedAt == std::nullopt;
    descriptor.sortBy = {SortDescriptor<Recording>::reverse(Recording::Keys::createdAt)};
    if (needle.isEmpty())
        descriptor.fetchLimit = kListedLimit;
    const auto recordings = m_services.context.fetch<Recording>(descriptor);

    const bool any = !recordings.empty();
    if (any != m_hasDictations) {
        m_hasDictations = any;
        Q_EMIT hasDictationsChanged();
    }

    const HomeRecentCards::RelativeWhen when(m_services.now());
    std::vector<Dictation> shown;
    for (const auto &recording : recordings) {
        if (qint64(shown.size()) == kListedLimit)
            break;
        Dictation dictation{recording, spokenText(*recording), &when};
        if (!needle.isEmpty() && !titleOf(*recording).contains(needle, Qt::CaseInsensitive)
            && !dictation.spoken.contains(needle, Qt::CaseInsensitive))
            continue;
        shown.push_back(std::move(dictation));
    }
    dictationsLog().debug(u"Listed %1 dictations", pub(qint64(shown.size())));
    return dictationRoles().rows(shown, [](const Dictation &d) { return uuidText(d.recording->id()); });
}

void DictationsViewModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
    m_searchPause.start();
}

void DictationsViewModel::setSetupSheetPresented(bool presented)
{
    if (presented == m_setupSheet)
        return;
    m_setupSheet = presented;
    Q_EMIT isSetupSheetPresentedChanged();
}

bool DictationsViewModel::canSetUp() const
{
    // The Dictation pane is enough: without the setup wizard it is where
    // setting up leads (it says what keyboard listening needs).
    return m_services.navigator && m_services.navigator->canOpen(settingsRoute);
}

bool DictationsViewModel::canOpenDictations() const
{
    return m_services.navigator && m_services.navigator->canOpen(detailRoute);
}

void DictationsViewModel::setupDictation()
{
    dictationsLog().info(u"setupDictation — checking Input Monitoring permission status");
    if (!m_services.permissions) {
        routeSetup(false);
        return;
    }
    run([&permissions = *m_services.permissions] { return permissions.status(PermissionKind::inputMonitoring); },
        [this](PermissionStatus status) { routeSetup(status == PermissionStatus::granted); });
}

void DictationsViewModel::routeSetup(bool granted)
{
    const bool paneOnly = m_services.navigator && !m_services.navigator->canOpen(setupRoute)
        && m_services.navigator->canOpen(settingsRoute);
    if (!granted && !paneOnly) {
        setSetupSheetPresented(true);
        if (m_services.navigator && m_services.navigator->canOpen(setupRoute))
            m_services.navigator->open({setupRoute, std::nullopt});
        return;
    }
    m_services.defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("dictation"));
    if (m_services.navigator)
        m_services.navigator->open({settingsRoute, std::nullopt});
}

void DictationsViewModel::setSelected(QStringList ids)
{
    if (ids == m_selected)
        return;
    m_selected = std::move(ids);
    Q_EMIT selectedIdsChanged();
}

void DictationsViewModel::setSelectMode(bool active)
{
    if (active == m_selectMode)
        return;
    m_selectMode = active;
    Q_EMIT isSelectModeActiveChanged();
}

void DictationsViewModel::toggleSelectMode()
{
    setSelectMode(!m_selectMode);
    dictationsLog().debug(u"Select mode %1", pub(m_selectMode ? QStringLiteral("on") : QStringLiteral("off")));
    if (!m_selectMode)
        setSelected({});
}

void DictationsViewModel::toggleSelection(const QString &recordingId)
{
    QStringList next = m_selected;
    if (!next.removeOne(recordingId))
        next << recordingId;
    setSelected(std::move(next));
}

bool DictationsViewModel::deleteSelected()
{
    if (m_selected.isEmpty())
        return true;
    clearError();
    const QDateTime at = m_services.now();
    std::vector<std::shared_ptr<Recording>> changed;
    for (const QString &text : std::as_const(m_selected)) {
        const auto id = parseUuid(text);
        if (!id)
            continue;
        const auto found = m_services.context.fetch<Recording>({Recording::Keys::id == *id, {}, {}, {}});
        if (found.empty() || found.front()->deletedAt())
            continue; // gone, or in the trash already: its date stays
        found.front()->setDeletedAt(at);
        changed.push_back(found.front());
    }
    try {
        m_services.context.saveOrRollBack();
    } catch (const StoreError &error) {
        dictationsLog().error(u"Dictation soft-delete failed: %1", pub(error.message()));
        // The rows stay where the store has them, and so does the selection,
        // so that the user sees nothing was deleted and can try again.
        //% "The dictations could not be moved to the trash. Try again."
        showError(QT_TRID_NOOP("dictations.error.deleteFailed"));
        return false;
    }
    dictationsLog().info(u"Soft-deleted %1 dictation rows.", pub(qint64(changed.size())));
    m_dictations.refetch(); // the rows the user removed go at once
    setSelected({});
    setSelectMode(false);
    return true;
}

void DictationsViewModel::openDictation(const QString &recordingId)
{
    if (!canOpenDictations() || m_selectMode)
        return;
    const auto id = parseUuid(recordingId);
    if (!id)
        return;
    const auto found = m_services.context.fetch<Recording>({Recording::Keys::id == *id, {}, {}, {}});
    if (found.empty())
        return; // deleted since the list was drawn; the list follows
    dictationsLog().debug(u"Open dictation %1", pub(recordingId));
    m_services.navigator->open({detailRoute, found.front()->persistentModelID()});
}

QString DictationsViewModel::durationText(double seconds)
{
    const QString text = HomeRecentCards::durationLabel(seconds);
    return text.isEmpty() ? QStringLiteral("0:00") : text;
}

QString DictationsViewModel::transcriptPreview(const Recording &recording)
{
    const QString spoken = spokenText(recording);
    return spoken.isEmpty() ? QString() : cut(spoken, kPreviewLength);
}

} // namespace Corvane

#include "moc_DictationsViewModel.cpp"
