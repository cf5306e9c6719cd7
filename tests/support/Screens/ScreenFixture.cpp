/*
 * Builds application screens for tests over the demo services and hands them out as live Qt Quick
 * items. Opening a route looks it up in the environment's route table, makes its view model from
 * the environment's context, then creates the QML view with that view model and places it in a
 * parent item, either a window made here or one supplied by a Qt Quick test. At most one view and
 * one view model are held at a time, and opening a known route replaces both. Services must be
 * swapped and records seeded before the screen that needs them is opened. The QML-facing wrapper
 * forwards to the same fixture and adds seeding helpers that store records through its main
 * context.
 */
#include "support/Screens/ScreenFixture.h"

#include "Corvane/App/AppServices.h"
#include "Corvane/App/ScreenEnvironment.h"
#include "Corvane/DesignSystem/DesignSystemEngine.h"
#include "Corvane/Dictation/QuickDictateLauncher.h"
#include "Corvane/DesignSystem/StudioFontRegistration.h"
#include "Corvane/QmlModules/QmlModules.h"
#include "Corvane/Screens/LiveCaptions/LiveCaptionsWindowViewModel.h"
#include "Corvane/Shell/ScreenRoute.h"
#include "Integrations/LanguageModels/Routing/ChatProviderRouter.h"
#include "Integrations/Search/VaultChatService.h"
#include "Platform/Localization/Translations.h"
#include "Integrations/LanguageModels/ConfigStore/ProviderConfigStore.h"
#include "Integrations/Search/EmbeddingService.h"
#include "Models/FindReplaceApplication.h"
#include "Models/ProviderConfig.h"
#include "Models/Meeting.h"
#include "Models/Speaker.h"
#include "Platform/Store/ModelContainer.h"
#include "Integrations/Notion/NotionAPIClient.h"
#include "Platform/Http/HttpSession.h"
#include "support/HttpTestServer.h"
#include "support/NotionStub.h"
#include "support/RunTask.h"
#include "support/Screens/LibrarySeed.h"
#include "support/Screens/QuickItemSearch.h"
#include "support/Screens/ReadingSeed.h"
#include "Platform/Bookmark.h"
#include "Platform/TextFormat.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QQmlComponent>
#include <QTimer>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <exception>

namespace Corvane::Testing {

namespace {

// Once per process: the fonts, the English texts and the modules.
void prepareProcess()
{
    // The initialiser of a function-local static runs on the first call only, so every later
    // fixture in the process skips this work.
    static const bool prepared = [] {
        StudioFontRegistration::registerFonts();
        useEnglishTexts();
        importQmlModules();
        return true;
    }();
    (void)prepared;
}

} // namespace

// Needs a live QCoreApplication, since the instance is dereferenced. The table is installed on the
// first call only, but the check sits outside the initialiser, so a missing table fails each test
// that calls this, not just the first.
void useEnglishTexts()
{
    static const bool installed = installTranslations(*QCoreApplication::instance());
    if (!installed)
        ADD_FAILURE() << "the English text table is missing";
}

// Builds in dependency order: the services, the environment over them, the appearance, then the
// engine that is given the appearance.
ScreenFixture::ScreenFixture()
{
    prepareProcess();
    m_services = AppServices::demo();
    m_environment = std::make_unique<ScreenEnvironment>(m_services);
    m_appearance = std::make_unique<StudioAppearance>(nullptr, nullptr);
    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    m_engine->addImportPath(QStringLiteral(CORVANE_QML_DIR));
    // The engine gets a raw pointer to the appearance, so the appearance has to outlive it. The
    // destructor resets the engine first for that reason.
    installDesignSystem(*m_engine, m_appearance.get());
}

ScreenFixture::~ScreenFixture()
{
    // The views go before their view model, the view model before the services.
    m_window.reset();
    // The view has no owner but this fixture: a QPointer does not delete its item. It does turn
    // null when the item is destroyed elsewhere, and deleting null does nothing, so this line
    // holds in both cases.
    delete m_view.data();
    m_viewModel.reset();
    // What remains goes in reverse order of declaration once this body ends: the appearance, the
    // environment, then the services.
    m_engine.reset();
}

AppServices &ScreenFixture::services()
{
    return *m_services;
}

// The reference lasts only until one of the use... methods replaces the environment. Fetch it
// again after such a call instead of keeping it.
ScreenEnvironment &ScreenFixture::environment()
{
    return *m_environment;
}

// Keeps the session the AI services already have, and makes one with the default configuration
// only when there is none.
void ScreenFixture::useNotionAt(const QUrl &baseURL)
{
    const std::shared_ptr<HttpSession> session = m_services->ai.httpSession
        ? m_services->ai.httpSession
        : std::make_shared<HttpSession>(HttpSession::Configuration{});
    m_services->integrations.notionAPIClient = std::make_shared<NotionAPIClient>(*session, baseURL);
    // The screen context copies the services it hands out: a new one takes the client.
    m_environment = std::make_unique<ScreenEnvironment>(m_services);
}

void ScreenFixture::useEmbeddings(std::shared_ptr<EmbeddingService> service)
{
    // Ask Vault retrieves through a service of its own: the same one here.
    m_services->ai.vaultChatEmbeddingService = service;
    // Both this line and the one above still read the service, so the move into embeddingService
    // has to come last. Moving earlier would leave a null pointer to dereference here.
    m_services->ai.vaultChatService = std::make_shared<VaultChatService>(*service, m_services->ai.chatRouter);
    m_services->ai.embeddingService = std::move(service);
    m_environment = std::make_unique<ScreenEnvironment>(m_services);
}

// The store and its root folder are set as a pair before the environment is rebuilt, so no screen
// context is made from the new store with the old root.
void ScreenFixture::useSpeechModels(std::shared_ptr<ModelStore> store, const QUrl &modelsRoot)
{
    m_services->transcription.modelStore = std::move(store);
    m_services->transcription.modelsRoot = modelsRoot;
    m_environment = std::make_unique<ScreenEnvironment>(m_services);
}

void ScreenFixture::useMicrophoneRecorder(std::shared_ptr<AudioRecorder> recorder)
{
    m_services->recording.recorder = std::move(recorder);
    m_environment = std::make_unique<ScreenEnvironment>(m_services);
}

ModelContainer &ScreenFixture::store()
{
    return *m_services->persistence.modelContainer;
}

UserDefaults &ScreenFixture::defaults()
{
    return *m_services->defaults;
}

QQmlEngine &ScreenFixture::engine()
{
    return *m_engine;
}

// An unknown route, or one without a maker, returns null before anything is closed, so the current
// screen stays open. A maker that throws also gives null, but by then the previous view and view
// model are gone.
ViewModel *ScreenFixture::makeViewModel(const QString &route, std::optional<PersistentIdentifier> record)
{
    const ScreenRoute *row = m_environment->routes().find(route);
    if (!row || !row->makeViewModel)
        return nullptr;
    // Closing comes after the route check and before the maker runs, so the old view is never left
    // pointing at a view model that the assignment below would destroy.
    close();
    try {
        m_viewModel = row->makeViewModel(m_environment->context(), {route, std::move(record)});
    } catch (const std::exception &error) {
        ADD_FAILURE() << "the " << route.toStdString() << " view model could not be made: " << error.what();
    }
    return m_viewModel.get();
}

// Also works with nothing open, as both steps accept null. The window is kept, because only show()
// and the destructor replace it.
void ScreenFixture::close()
{
    delete m_view.data();
    m_viewModel.reset();
}

// Expects makeViewModel() to have run for the same route: it shows whatever view model is held and
// returns null when there is none.
QQuickItem *ScreenFixture::create(const QString &route, QQuickItem *parent)
{
    const ScreenRoute *row = m_environment->routes().find(route);
    if (!row || !row->hasScreen() || !m_viewModel)
        return nullptr;
    // A Qt Quick test's scene has an engine of its own; the screen is made in
    // the engine of the item it goes into.
    QQmlEngine *engine = parent ? qmlEngine(parent) : nullptr;
    QQmlComponent component(engine ? engine : m_engine.get(), QUrl(row->componentUrl()));
    // A type the view uses may still be compiling for another component of
    // the same engine; the view is ready once that is done.
    if (component.isLoading()) {
        // A nested event loop lets the compilation go on while this call waits. It ends on the
        // first status change or after 10 seconds. After a timeout the component is still loading,
        // not in error, so creation below yields null and is reported there.
        QEventLoop loading;
        QObject::connect(&component, &QQmlComponent::statusChanged, &loading, &QEventLoop::quit);
        QTimer::singleShot(10'000, &loading, &QEventLoop::quit);
        loading.exec();
    }
    if (component.isError()) {
        ADD_FAILURE() << component.errorString().toStdString();
        return nullptr;
    }
    // Initial properties are set before the component completes, so bindings see the view model
    // from the start and required properties are satisfied. Assigning them after creation would be
    // too late for both.
    QObject *made = component.createWithInitialProperties(
        {{QStringLiteral("viewModel"), QVariant::fromValue<QObject *>(m_viewModel.get())},
         {QStringLiteral("title"), row->title()}});
    auto *item = qobject_cast<QQuickItem *>(made);
    if (!item) {
        // Reached when nothing was created, where deleting null does nothing, and when the root
        // object is not an Item, which would otherwise leak.
        delete made;
        ADD_FAILURE() << "the " << route.toStdString()
                      << " view could not be made: " << component.errorString().toStdString();
        return nullptr;
    }
    // This sets the visual parent only. The item gets no QObject parent, which is why the fixture
    // deletes it itself.
    item->setParentItem(parent);
    // The anchors group has no public C++ setter, so it is written as a QML property. An item can
    // anchor only to its parent or a sibling, so the parent has to be set first.
    QQmlProperty(item, QStringLiteral("anchors.fill")).write(QVariant::fromValue(parent));
    m_view = item;
    return item;
}

// When the view cannot be created, the new view model stays held until the next close(), so
// viewModel() may be non-null after a null result.
QQuickItem *ScreenFixture::open(const QString &route, QQuickItem *parent, std::optional<PersistentIdentifier> record)
{
    if (!makeViewModel(route, std::move(record)))
        return nullptr;
    return create(route, parent);
}

QQuickItem *ScreenFixture::show(const QString &route, QSize size, Scheme scheme,
                                std::optional<PersistentIdentifier> record)
{
    // The scheme is set before the window and view exist, so they are created in it and do not
    // switch after the first frame.
    m_appearance->setSchemeOverride(scheme == Scheme::dark ? StudioAppearance::SchemeOverride::Dark
                                                           : StudioAppearance::SchemeOverride::Light);
    // Destroying the old window does not delete the old view, which is only its visual child. The
    // close() inside open() does that further down.
    m_window.reset();
    // The application's own window type, so stock controls get the palette
    // they get there; the main window's background under the screen.
    QQmlComponent windowComponent(m_engine.get());
    windowComponent.setData("import QtQuick\nimport Corvane.DesignSystem\n"
                            "StudioWindow { background: Rectangle { color: SystemColorToken.windowBackground } }\n",
                            QUrl());
    QObject *madeWindow = windowComponent.create();
    m_window.reset(qobject_cast<QQuickWindow *>(madeWindow));
    if (!m_window) {
        delete madeWindow;
        ADD_FAILURE() << "the screen window could not be made: " << windowComponent.errorString().toStdString();
        return nullptr;
    }
    m_window->resize(size);
    // The window type may declare a contentItem property of its own, distinct from the root item
    // QQuickWindow returns. The property is preferred, with the root item as the fallback.
    auto *content = m_window->property("contentItem").value<QQuickItem *>();
    QQuickItem *view = open(route, content ? content : m_window->contentItem(), std::move(record));
    if (!view)
        return nullptr;
    m_window->show();
    // Showing only requests the window. Waiting for exposure means a caller can grab it or send it
    // input as soon as this returns.
    if (!QTest::qWaitForWindowExposed(m_window.get())) {
        ADD_FAILURE() << "the window of " << route.toStdString() << " did not show";
        return nullptr;
    }
    return view;
}

// The view is searched first, so a name used both in the view and in a popup gives the view's
// item. A screen opened into a foreign parent may have no window here, and then only the view is
// searched.
QQuickItem *ScreenFixture::item(const QString &objectName) const
{
    if (QQuickItem *found = findQuickItem(m_view.data(), objectName))
        return found;
    // Popups (sheets, dialogs, menus) are drawn in the window's overlay.
    return m_window ? findQuickItem(m_window->contentItem(), objectName) : nullptr;
}

QImage ScreenFixture::grab(const QString &name)
{
    if (!m_window)
        return {};
    // Let bindings, layouts and loaders settle before the frame is drawn.
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
    // The image is in device pixels: a 900 by 640 window at a device pixel ratio of 2 gives 1800
    // by 1280.
    QImage image = m_window->grabWindow();
    QDir().mkpath(QStringLiteral(CORVANE_SCREEN_ARTEFACTS_DIR));
    // The name goes into the path as it stands, and only the base folder is created above, so a
    // name containing a slash needs its subfolder to exist already. Saving again under the same
    // name overwrites the picture.
    image.save(QStringLiteral(CORVANE_SCREEN_ARTEFACTS_DIR "/%1.png").arg(name));
    return image;
}

// Keeps a reference, so the fixture has to outlive this object.
QmlScreenFixture::QmlScreenFixture(ScreenFixture &fixture, QObject *parent)
    : QObject(parent)
    , m_fixture(fixture)
{
}

// Defined here because the header only forward-declares the Notion server and stub, and a
// unique_ptr needs the complete type to delete its object.
QmlScreenFixture::~QmlScreenFixture() = default;

QQuickItem *QmlScreenFixture::open(const QString &route, QQuickItem *parent)
{
    QQuickItem *item = m_fixture.open(route, parent);
    // Emitted for a failed open too, since that can also change the view model, and QML bindings
    // on viewModel re-read it on this signal alone.
    Q_EMIT opened();
    return item;
}

void QmlScreenFixture::close()
{
    m_fixture.close();
}

QObject *QmlScreenFixture::viewModel() const
{
    return m_fixture.viewModel();
}

bool QmlScreenFixture::addTranscript(const QString &title, const QStringList &texts)
{
    try {
        ModelContext &context = m_fixture.store().mainContext();
        // The qualified name is needed: inside this class the plain name finds the member being
        // defined, not the free function.
        Corvane::Testing::addTranscript(context, title, texts);
        context.save();
        EmbeddingService &embeddings = *m_fixture.services().ai.embeddingService;
        runTask(embeddings.indexSegments(embeddings.allSegments()));
        return true;
    } catch (const std::exception &error) {
        // Exceptions must not travel through the QML engine that invoked this method, so they end
        // here as a test failure and a plain return value. The other seeding methods do the same.
        ADD_FAILURE() << error.what();
        return false;
    }
}

QString QmlScreenFixture::addReadingTranscript(const QString &title)
{
    try {
        ModelContext &context = m_fixture.store().mainContext();
        const ReadingSeed seed = Corvane::Testing::addReadingTranscript(context, title);
        context.save();
        return uuidText(seed.transcript->id());
    } catch (const std::exception &error) {
        ADD_FAILURE() << error.what();
        return {};
    }
}

QString QmlScreenFixture::addProviderConfig(const QString &kind, const QString &name, const QString &baseURL,
                                            const QString &model)
{
    // Gives no value for a text that names no kind, which is reported before anything is stored.
    const auto parsed = enumFromRaw<ProviderKind>(kind);
    if (!parsed) {
        ADD_FAILURE() << "no provider kind " << kind.toStdString();
        return {};
    }
    try {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        auto config = ProviderConfig::make(QUuid::createUuid(), *parsed, name, QString(), model, baseURL, std::nullopt,
                                           true, 0, std::nullopt, now, now, std::nullopt);
        runTask(m_fixture.services().ai.providerConfigStore->save(config));
        return uuidText(config->id());
    } catch (const std::exception &error) {
        ADD_FAILURE() << error.what();
        return {};
    }
}

QString QmlScreenFixture::unusedLoopbackAddress()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost)) {
        ADD_FAILURE() << "no loopback port";
        return {};
    }
    // The port has to be read while the server listens, because serverPort() returns 0 once it is
    // closed. No port was given to listen(), so the system picked a free one.
    const quint16 port = server.serverPort();
    server.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

namespace {

// Text that is not a UUID parses to the null QUuid, which is then looked up like any other id. No
// match gives null, and each caller handles that.
std::shared_ptr<Transcript> storedTranscript(ModelContext &context, const QString &transcriptId)
{
    const auto found = context.fetch<Transcript>({Transcript::Keys::id == QUuid(transcriptId), {}, {}, {}});
    return found.empty() ? nullptr : found.front();
}

} // namespace

QQuickItem *QmlScreenFixture::openTranscript(const QString &route, QQuickItem *parent, const QString &transcriptId)
{
    const auto transcript = storedTranscript(m_fixture.store().mainContext(), transcriptId);
    if (!transcript) {
        ADD_FAILURE() << "no transcript " << transcriptId.toStdString();
        return nullptr;
    }
    // Screens take the store's own record identifier, not the UUID text QML works with, hence the
    // fetch before opening. An unknown id returns earlier, leaving the current screen open and the
    // signal unsent.
    QQuickItem *item = m_fixture.open(route, parent, transcript->persistentModelID());
    Q_EMIT opened();
    return item;
}

bool QmlScreenFixture::addSpeaker(const QString &name, const QString &title, const QStringList &texts)
{
    try {
        ModelContext &context = m_fixture.store().mainContext();
        auto speaker = Speaker::make(QUuid::createUuid(), name);
        context.insert(speaker);
        const auto transcript = Corvane::Testing::addTranscript(context, title, texts);
        for (const auto &segment : transcript->segments())
            segment->setSpeaker(speaker);
        context.save();
        // Taken after the save, so when saving throws, openAbout() keeps showing the record added
        // before. addMeeting() sets the same field, and the later of the two wins.
        m_record = speaker->persistentModelID();
        return true;
    } catch (const std::exception &error) {
        ADD_FAILURE() << error.what();
        return false;
    }
}

// Has to run before the screen is opened, since only screens made afterwards get the new client.
// Nothing is changed when the server cannot listen.
QString QmlScreenFixture::serveNotion()
{
    auto server = std::make_unique<HttpTestServer>();
    if (!server->listen())
        return {};
    auto stub = std::make_unique<NotionStub>(*server);
    stub->addDatabase({QStringLiteral("db-meetings"),
                       QStringLiteral("Meetings"),
                       {{QStringLiteral("title"), QStringLiteral("Name"), QStringLiteral("title")},
                        {QStringLiteral("cid"), QStringLiteral("Corvane ID"), QStringLiteral("rich_text")}}});
    stub->addDatabase({QStringLiteral("db-interviews"),
                       QStringLiteral("Interviews"),
                       {{QStringLiteral("title"), QStringLiteral("Name"), QStringLiteral("title")}}});
    stub->addDatabase({QStringLiteral("db-untitled"),
                       QString(),
                       {{QStringLiteral("title"), QStringLiteral("Name"), QStringLiteral("title")}}});
    m_fixture.useNotionAt(stub->baseURL());
    // The stub is replaced before the server it was built on. On a second call the old stub is
    // thus destroyed while its old server still exists. The members' declaration order gives the
    // same sequence on destruction.
    m_notionStub = std::move(stub);
    m_notionServer = std::move(server);
    return QString::fromLatin1(NotionStub::token);
}

bool QmlScreenFixture::showCaptionLines(const QStringList &confirmed, const QString &pending)
{
    // Null both when another screen is open and when none is.
    auto *captions = qobject_cast<LiveCaptionsWindowViewModel *>(m_fixture.viewModel());
    if (!captions)
        return false;
    TranscriptionSegmentList segments;
    for (const QString &text : confirmed) {
        // The count so far gives the start time. For two confirmed texts the segments run 0 to 2
        // and 2 to 4 seconds, and the pending one below runs 4 to 6.
        const double start = 2.0 * double(segments.size());
        segments.append({start, start + 2.0, text});
    }
    const TranscriptionSegmentList live{{2.0 * double(segments.size()), 2.0 * double(segments.size() + 1), pending}};
    captions->lines()->setRows(LiveCaptionsWindowViewModel::lineRows(CaptionLines::allLines(segments, live)));
    return true;
}

QString QmlScreenFixture::makeFolder()
{
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid())
        return {};
    const QString path = folder->path();
    // Holding the folder keeps it on disk, as a QTemporaryDir removes its folder when destroyed.
    // The path is copied out first because the pointer is empty after the move.
    m_folders.push_back(std::move(folder));
    return path;
}

bool QmlScreenFixture::setRecordingVideo(const QString &transcriptId, const QString &path)
{
    try {
        ModelContext &context = m_fixture.store().mainContext();
        const auto transcript = storedTranscript(context, transcriptId);
        // An unknown transcript, or one without a recording, gives false without a test failure.
        // Only an exception is logged as one, so callers have to check the result.
        if (!transcript || !transcript->recording())
            return false;
        transcript->recording()->setVideoFileURL(Bookmark::make(path));
        context.save();
        return true;
    } catch (const std::exception &error) {
        ADD_FAILURE() << error.what();
        return false;
    }
}

bool QmlScreenFixture::addMeetingToTranscript(const QString &transcriptId, const QString &platform)
{
    try {
        ModelContext &context = m_fixture.store().mainContext();
        const auto transcript = storedTranscript(context, transcriptId);
        if (!transcript || !transcript->recording())
            return false;
        // Fixed times keep the shown texts the same on every run: 08:55, 09:00 and 09:45 local
        // time on 14 March 2026.
        const QDateTime started(QDate(2026, 3, 14), QTime(9, 0));
        auto meeting = Meeting::make(QUuid::createUuid(), QStringLiteral("Budget review"), started.addSecs(-300),
                                     started, started.addSecs(45 * 60), platform,
                                     QStringLiteral("Check the river lease."),
                                     QStringLiteral("Decided: a second café by the river."));
        context.insert(meeting);
        transcript->recording()->setMeeting(meeting);
        context.save();
        return true;
    } catch (const std::exception &error) {
        ADD_FAILURE() << error.what();
        return false;
    }
}

bool QmlScreenFixture::addFindReplaceAudit(const QString &transcriptId, const QString &pattern,
                                           const QString &replacement, int matchCount)
{
    try {
        ModelContext &context = m_fixture.store().mainContext();
        const auto transcript = storedTranscript(context, transcriptId);
        if (!transcript)
            return false;
        // This is a copy, empty when the transcript has no log yet. The new entry therefore counts
        // only once the whole list is written back below, with earlier entries kept.
        auto log = transcript->findReplaceAuditLog().value_or(std::vector<FindReplaceApplication>{});
        log.push_back({QUuid::createUuid(), pattern, replacement, QDateTime::currentDateTime(), matchCount});
        transcript->setFindReplaceAuditLog(log);
        context.save();
        return true;
    } catch (const std::exception &error) {
        ADD_FAILURE() << error.what();
        return false;
    }
}

bool QmlScreenFixture::addDictation(const QString &title, const QStringList &texts)
{
    try {
        ModelContext &context = m_fixture.store().mainContext();
        const auto transcript = Corvane::Testing::addTranscript(context, title, texts);
        transcript->recording()->setSource(RecordingSource::dictation);
        // Four seconds per text, so three texts make a dictation of 12 seconds.
        transcript->recording()->setDurationSeconds(4.0 * texts.size());
        context.save();
        return true;
    } catch (const std::exception &error) {
        ADD_FAILURE() << error.what();
        return false;
    }
}

bool QmlScreenFixture::addMeeting(const QString &title, bool ended)
{
    try {
        ModelContext &context = m_fixture.store().mainContext();
        auto meeting = Meeting::make(QUuid::createUuid(), title);
        if (ended)
            meeting->setEndedAt(QDateTime::currentDateTimeUtc());
        context.insert(meeting);
        const ReadingSeed seed = Corvane::Testing::addReadingTranscript(context, title);
        // Links the seeded recording to the meeting before the one save, so both are stored
        // together.
        seed.recording->setMeeting(meeting);
        context.save();
        m_record = meeting->persistentModelID();
        return true;
    } catch (const std::exception &error) {
        ADD_FAILURE() << error.what();
        return false;
    }
}

QQuickItem *QmlScreenFixture::openAbout(const QString &route, QQuickItem *parent)
{
    // With no record added yet, this passes an empty optional and acts like a plain open().
    QQuickItem *item = m_fixture.open(route, parent, m_record);
    Q_EMIT opened();
    return item;
}

QQuickItem *QmlScreenFixture::openQuickDictatePrereq(const QString &reason, const QString &id, QQuickItem *parent)
{
    QuickDictateLauncher *launcher = m_fixture.environment().context().quickDictate;
    if (!launcher)
        return nullptr;
    // The reason is set on the launcher before the screen is opened, so it is already pending when
    // the view model is made. The id is used for the first two reasons only, and any unrecognised
    // reason falls through to the unsupported host.
    if (reason == QLatin1String("missingModel"))
        launcher->setPendingPrereq(QuickDictatePrereqContext::missingModel(id));
    else if (reason == QLatin1String("cloudPreviewUnavailable"))
        launcher->setPendingPrereq(QuickDictatePrereqContext::cloudPreviewUnavailable(id));
    else if (reason == QLatin1String("micPermissionRequired"))
        launcher->setPendingPrereq(QuickDictatePrereqContext::micPermissionRequired());
    else
        launcher->setPendingPrereq(QuickDictatePrereqContext::unsupportedHost());
    return open(QStringLiteral("dictation-prereq"), parent);
}

// Fetches the segment anew on each call, so a test can check a change made through the screen. An
// unknown segment and one without a speaker both give an empty string.
QString QmlScreenFixture::speakerOfSegment(const QString &segmentId)
{
    const auto found = m_fixture.store().mainContext().fetch<Segment>(
        {Segment::Keys::id == QUuid(segmentId), {}, {}, {}});
    if (found.empty() || !found.front()->speaker())
        return {};
    return found.front()->speaker()->name();
}

// An unknown transcript gives an empty list, the same as one without segments.
QStringList QmlScreenFixture::segmentIds(const QString &transcriptId)
{
    QStringList ids;
    if (const auto transcript = storedTranscript(m_fixture.store().mainContext(), transcriptId)) {
        for (const auto &segment : transcript->segments())
            ids << uuidText(segment->id());
    }
    return ids;
}

void QmlScreenFixture::prepare(QQmlEngine &engine, QmlScreenFixture &instance)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImportPath(QStringLiteral(CORVANE_QML_DIR));
    // The test's engine shares the fixture's appearance, which has to outlive it.
    installDesignSystem(engine, &instance.m_fixture.appearance());
    // The QML type registry is process-wide, so the singleton is registered once, with the
    // instance of the first call. Later calls still ready their engine but leave that instance in
    // place, so it has to live as long as QML uses it.
    static const bool registered = [&instance] {
        qmlRegisterSingletonInstance("Corvane.Testing", 1, 0, "ScreenFixture", &instance);
        return true;
    }();
    (void)registered;
}

} // namespace Corvane::Testing

#include "moc_ScreenFixture.cpp"
