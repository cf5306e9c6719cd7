#pragma once

// One screen of the route table, as the application shows it, for tests:
//
//   ScreenFixture fixture;                         // demo container, its context
//   auto *search = fixture.makeViewModel<SearchViewModel>("search");
//   QQuickItem *view = fixture.show("search", {900, 640}, Scheme::dark);
//   fixture.grab("search-900x640-dark");           // build/artefacts/screens/…png
//
// The container is the demo one (everything in a private sandbox: a store in
// memory, fake recorders and engines), so a test seeds what its screen shows
// through fixture.store(). A view model made here is owned by the fixture
// until the next one is made or the fixture goes; the view shows it in a
// window of its own. Qt Quick tests reach the same through the QML singleton
// `ScreenFixture` of `Corvane.Testing` (see QmlScreenFixture). GUI thread.

#include "Corvane/AppState/ScreenRequest.h"
#include "Corvane/DesignSystem/Appearance/StudioAppearance.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSize>

#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

class QQmlEngine;
class QQuickWindow;

namespace Corvane {
class AudioRecorder;
class EmbeddingService;
class ModelContainer;
class ModelStore;
class ScreenEnvironment;
class UserDefaults;
class ViewModel;
struct AppServices;
} // namespace Corvane

namespace Corvane::Testing {

class HttpTestServer;
class NotionStub;

// The English text table, installed once per process: texts compare in
// English also when a test runs alone, without a fixture made before it.
void useEnglishTexts();

class ScreenFixture
{
public:
    enum class Scheme { light, dark };

    ScreenFixture();
    ~ScreenFixture();
    ScreenFixture(const ScreenFixture &) = delete;
    ScreenFixture &operator=(const ScreenFixture &) = delete;

    AppServices &services();
    ScreenEnvironment &environment();
    ModelContainer &store();
    UserDefaults &defaults();
    QQmlEngine &engine();
    StudioAppearance &appearance() { return *m_appearance; }

    // The view model of `route`, made by its row's maker; null when the
    // route has no screen or its maker fails (the failure is logged).
    ViewModel *makeViewModel(const QString &route, std::optional<PersistentIdentifier> record = {});
    template<typename VM>
    VM *makeViewModel(const QString &route, std::optional<PersistentIdentifier> record = {})
    {
        return qobject_cast<VM *>(makeViewModel(route, std::move(record)));
    }
    ViewModel *viewModel() const { return m_viewModel.get(); }
    // Destroys the view, then its view model (as the router does on exit).
    void close();

    // The view of `route` over a new view model, in a window of `size` in
    // `scheme`, once it is exposed; null (and a failed expectation) when it
    // cannot be shown.
    QQuickItem *show(const QString &route, QSize size, Scheme scheme = Scheme::light,
                     std::optional<PersistentIdentifier> record = {});
    QQuickWindow *window() const { return m_window.get(); }
    // The first item under the view with this object name (delegates too),
    // else in the window's open popups (sheets, dialogs, menus).
    QQuickItem *item(const QString &objectName) const;
    // The window as drawn now, saved as build/artefacts/screens/<name>.png.
    QImage grab(const QString &name);

    // Points the screens' Notion client at `baseURL` (a loopback workspace,
    // "…/v1"); screens made afterwards talk to it. Call before showing one.
    void useNotionAt(const QUrl &baseURL);
    // Points the screens, Ask Vault's retrieval included, at `service` (an
    // embedding service over a library of the caller's own, such as a store
    // file); screens made afterwards use it. It must outlive them.
    void useEmbeddings(std::shared_ptr<EmbeddingService> service);
    // Points the screens at `store`, whose speech models live under
    // `modelsRoot` (the demo has none on disk); screens made afterwards use
    // them. Call before showing one.
    void useSpeechModels(std::shared_ptr<ModelStore> store, const QUrl &modelsRoot);
    // Gives the screens `recorder` as their microphone (the demo's records
    // nothing real), such as a MicrophoneRecorder on a test server's
    // virtual microphone; screens made afterwards record through it.
    void useMicrophoneRecorder(std::shared_ptr<AudioRecorder> recorder);

    // Makes the screen of `route` (with a new view model) as a child of
    // `parent`, filling it; for Qt Quick tests.
    QQuickItem *open(const QString &route, QQuickItem *parent, std::optional<PersistentIdentifier> record = {});

private:
    QQuickItem *create(const QString &route, QQuickItem *parent);

    std::shared_ptr<AppServices> m_services;
    std::unique_ptr<ScreenEnvironment> m_environment;
    std::unique_ptr<StudioAppearance> m_appearance;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QPointer<QQuickItem> m_view;
    std::unique_ptr<ViewModel> m_viewModel;
};

// The fixture for Qt Quick tests, as the QML singleton ScreenFixture of
// Corvane.Testing: ScreenFixture.open("search", parentItem) gives the screen
// (null when it cannot be made), ScreenFixture.viewModel its view model.
class QmlScreenFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *viewModel READ viewModel NOTIFY opened)

public:
    explicit QmlScreenFixture(ScreenFixture &fixture, QObject *parent = nullptr);
    ~QmlScreenFixture() override;

    Q_INVOKABLE QQuickItem *open(const QString &route, QQuickItem *parent);
    Q_INVOKABLE void close();
    QObject *viewModel() const;
    // Stores a transcript titled `title` with a segment per text, with its
    // search index (full text and meaning); false when it cannot be saved.
    Q_INVOKABLE bool addTranscript(const QString &title, const QStringList &texts);
    // Stores the two-voice interview of ReadingSeed.h; its transcript's id
    // (empty when it cannot be saved).
    Q_INVOKABLE QString addReadingTranscript(const QString &title);
    // Opens `route` about the stored transcript with this id.
    Q_INVOKABLE QQuickItem *openTranscript(const QString &route, QQuickItem *parent, const QString &transcriptId);
    // The speaker's name of the stored segment with this id; empty for none.
    Q_INVOKABLE QString speakerOfSegment(const QString &segmentId);
    // The ids of the stored transcript's segments, in order.
    Q_INVOKABLE QStringList segmentIds(const QString &transcriptId);
    // Stores a speaker named `name` who says `texts` (one segment each, in a
    // transcript titled `title`); false when it cannot be saved. The speaker
    // is the record openAbout() shows.
    Q_INVOKABLE bool addSpeaker(const QString &name, const QString &title, const QStringList &texts);
    // Stores a meeting titled `title` (ended or still running) whose one
    // recording holds the two-voice interview of ReadingSeed.h; false when it
    // cannot be saved. The meeting is the record openAbout() shows.
    Q_INVOKABLE bool addMeeting(const QString &title, bool ended);
    // The screen of `route` about the record added last (see addSpeaker).
    Q_INVOKABLE QQuickItem *openAbout(const QString &route, QQuickItem *parent);
    // The quick-dictate prerequisite window as its launcher leaves it for
    // `reason`: "missingModel" (`id` the variant), "cloudPreviewUnavailable"
    // (`id` the engine), "micPermissionRequired", else an unsupported host.
    Q_INVOKABLE QQuickItem *openQuickDictatePrereq(const QString &reason, const QString &id, QQuickItem *parent);
    // Stores a dictation titled `title` (made now) whose transcript has a
    // segment per text; false when it cannot be saved.
    Q_INVOKABLE bool addDictation(const QString &title, const QStringList &texts);
    // Stores a language-model provider configuration of `kind` (a raw value
    // such as "ollama") named `name` at `baseURL` asking for `model`, enabled;
    // its id (UUID text), empty when it cannot be saved.
    Q_INVOKABLE QString addProviderConfig(const QString &kind, const QString &name, const QString &baseURL,
                                          const QString &model);
    // "http://127.0.0.1:<port>" of a loopback port nothing listens on (a
    // server that has stopped).
    Q_INVOKABLE QString unusedLoopbackAddress();
    // A new empty folder, removed with the fixture (a destination to write
    // into); empty when none can be made.
    Q_INVOKABLE QString makeFolder();
    // Gives the stored transcript's recording the video at `path` (which
    // need not exist); false when it cannot be saved.
    Q_INVOKABLE bool setRecordingVideo(const QString &transcriptId, const QString &path);
    // Adds one application of a find-and-replace rule to the stored
    // transcript's audit log (applied now); false when it cannot be saved.
    // Puts the stored transcript's recording in a new meeting on `platform`
    // that ran for 45 minutes, with a live summary and notes; false when it
    // cannot be saved.
    Q_INVOKABLE bool addMeetingToTranscript(const QString &transcriptId, const QString &platform);
    Q_INVOKABLE bool addFindReplaceAudit(const QString &transcriptId, const QString &pattern,
                                         const QString &replacement, int matchCount);
    // A loopback Notion workspace for the screens made afterwards, holding
    // the databases "Meetings" (with the "Corvane ID" column), "Interviews"
    // (without) and one without a title; the token it accepts (empty when it
    // cannot listen).
    Q_INVOKABLE QString serveNotion();
    // Puts captions in the open captions window's line list, as its session
    // would: one confirmed line per text (2 seconds each, one after the
    // other), then the pending text as the live line when it is not blank.
    // False when the open screen is not the captions window.
    Q_INVOKABLE bool showCaptionLines(const QStringList &confirmed, const QString &pending);

    // Readies a Qt Quick test's engine: the modules' import paths, the design
    // system over the fixture's appearance, and this singleton.
    static void prepare(QQmlEngine &engine, QmlScreenFixture &instance);

Q_SIGNALS:
    void opened();

private:
    ScreenFixture &m_fixture;
    std::optional<PersistentIdentifier> m_record;
    std::vector<std::unique_ptr<QTemporaryDir>> m_folders;
    std::unique_ptr<HttpTestServer> m_notionServer;
    std::unique_ptr<NotionStub> m_notionStub;
};

} // namespace Corvane::Testing
