#pragma once

#include "Platform/ComponentError.h"
#include "Platform/RawEnum.h"
#include "Recording/ScreenCaptureApp.h"

#include <QCoroTask>

#include <memory>
#include <vector>

namespace Corvane {

class PulseContext;
struct PulseClient;

enum class ScreenCaptureAppEnumeratorErrorCode { shareableContentFailed };
CORVANE_RAW_ENUM_NAMES(ScreenCaptureAppEnumeratorErrorCode, shareableContentFailed)
using ScreenCaptureAppEnumeratorError = ComponentError<ScreenCaptureAppEnumeratorErrorCode>;

// The running applications an app-audio capture can be scoped to.
class ScreenCaptureAppEnumerating
{
public:
    virtual ~ScreenCaptureAppEnumerating() = default;
    // Unique by id, names and ids never empty, sorted by name (case
    // insensitive, current locale), ties by id. Throws
    // ScreenCaptureAppEnumeratorError when the audio server cannot be asked.
    virtual QCoro::Task<std::vector<ScreenCaptureApp>> shareableApplications() = 0;
    // Whether `app` is an ordinary application that still runs (background
    // programs and exited ones are offered only on request). Asked afresh
    // each time: the answer follows the live system.
    virtual bool isOrdinaryApplication(const ScreenCaptureApp &app) const = 0;
    // The icon of `app` for the desktop's icon provider (a theme name or a
    // file); empty when it has none.
    virtual QString iconName(const ScreenCaptureApp &app) const = 0;
};

// Applications connected to the sound server (those that play or may play
// audio), identified by their desktop-file id, else their executable name.
// This program's own connections (its players and recorders) are not
// offered: capturing itself would only record what it plays back.
class LiveScreenCaptureAppEnumerator : public ScreenCaptureAppEnumerating
{
public:
    explicit LiveScreenCaptureAppEnumerator(std::shared_ptr<PulseContext> context);
    QCoro::Task<std::vector<ScreenCaptureApp>> shareableApplications() override;
    // Its process runs and it has a desktop entry that menus show.
    bool isOrdinaryApplication(const ScreenCaptureApp &app) const override;
    // The Icon= of its desktop entry.
    QString iconName(const ScreenCaptureApp &app) const override;

    // The list rules applied to the server's clients, in the server's order;
    // the clients of process `ownProcessId` are left out.
    static std::vector<ScreenCaptureApp> applicationsFrom(const std::vector<PulseClient> &clients,
                                                          qint64 ownProcessId);

private:
    std::shared_ptr<PulseContext> m_context;
};

} // namespace Corvane
