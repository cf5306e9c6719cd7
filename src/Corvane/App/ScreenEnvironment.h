#pragma once

// The screens' view of one service container: the screen table, the context
// every view-model maker receives, and the navigator screens open each other
// with. Made once per container (the main window's content, the test kit's
// screen fixture) and kept as long as any screen lives.

#include "Corvane/AppState/ScreenNavigator.h"
#include "Corvane/Screens/ScreenContext.h"

#include "Transcription/Selection/StreamingEngineSelection.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace Corvane {

class LiveCaptionsServices;
class MeetingLiveSession;
class QuickDictateLauncher;
class ScreenRoutes;
struct AppServices;

class ScreenEnvironment
{
public:
    // The container must hold every service the context names (production
    // and demo containers do).
    explicit ScreenEnvironment(std::shared_ptr<AppServices> services);
    ~ScreenEnvironment();
    ScreenEnvironment(const ScreenEnvironment &) = delete;
    ScreenEnvironment &operator=(const ScreenEnvironment &) = delete;

    const ScreenRoutes &routes() const { return m_routes; }
    const ScreenContext &context() const { return m_context; }
    ScreenNavigator &navigator() { return m_navigator; }
    const std::shared_ptr<AppServices> &services() const { return m_services; }
    // How screens open the application's windows (the main window's window
    // registry); none: only live captions open, through their launcher.
    void setWindowOpener(std::function<void(const QString &)> openWindow);

private:
    void addCaptureServices();
    void addLanguageModelServices();
    void addLiveCaptions();
    void addMeetingLiveSession();
    void addVoiceMemoFlow();
    void addQuickDictate();
    // What can stream speech on this machine now (the captions' and the dictation preview's choice).
    std::function<QCoro::Task<StreamingEngineSelection>()> streamingSelector() const;
    // The same, listening to the source `sourceName` names when the engine is made.
    std::function<QCoro::Task<StreamingEngineSelection>()> streamingSelector(std::function<QString()> sourceName) const;

    std::shared_ptr<AppServices> m_services;
    std::function<void(const QString &)> m_openWindow;
    const ScreenRoutes &m_routes;
    ScreenNavigator m_navigator;
    ScreenContext m_context;
    std::unique_ptr<LiveCaptionsServices> m_liveCaptions;
    std::unique_ptr<MeetingLiveSession> m_meetingLive;
    std::unique_ptr<QuickDictateLauncher> m_quickDictate;
};

} // namespace Corvane
