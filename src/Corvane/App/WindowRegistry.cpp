#include "Corvane/App/WindowRegistry.h"

#include "Platform/Logging/Logger.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace Corvane {

const QList<WindowRegistry::WindowKind> &WindowRegistry::kinds()
{
    static const QList<WindowKind> table{
        {QStringLiteral("live-captions"), "liveCaptions.window.title", {320, 120}},
        {QStringLiteral("live-captions-prereq"), "liveCaptions.prereq.window.title", {480, 360}},
        {QStringLiteral("live-dictation"), "dictation.liveOverlay.window.title", {180, 56}, true},
        {QStringLiteral("quick-dictate"), "dictation.quickDictate.window.title", {480, 200}},
        {QStringLiteral("dictation-prereq"), "dictation.prereq.window.title", {480, 360}},
    };
    return table;
}

std::optional<WindowRegistry::WindowKind> WindowRegistry::kind(const QString &id)
{
    for (const auto &candidate : kinds()) {
        if (candidate.id == id)
            return candidate;
    }
    return std::nullopt;
}

WindowRegistry::WindowRegistry(QQmlEngine &engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
{
}

WindowRegistry::~WindowRegistry()
{
    for (const auto &window : std::as_const(m_windows)) {
        if (window)
            delete window.data();
    }
}

QQuickWindow *WindowRegistry::open(const QString &id)
{
    if (QQuickWindow *existing = window(id)) {
        existing->show();
        existing->raise();
        existing->requestActivate();
        return existing;
    }
    const auto found = kind(id);
    if (!found) {
        Logger::make(QStringLiteral("App")).error(u"No window is known by the id %1", pub(id));
        return nullptr;
    }
    QQmlComponent component(&m_engine);
    component.setData("import Corvane.App.Windows\nAuxiliaryWindow {}\n", QUrl());
    QObject *made = component.createWithInitialProperties({
        {QStringLiteral("windowId"), found->id},
        {QStringLiteral("windowTitle"), qtTrId(found->titleId)},
        {QStringLiteral("placeholderWidth"), found->placeholderMinimum.width()},
        {QStringLiteral("placeholderHeight"), found->placeholderMinimum.height()},
        {QStringLiteral("fixedSize"), found->fixedToContent},
    });
    auto *window = qobject_cast<QQuickWindow *>(made);
    if (!window) {
        delete made;
        Logger::make(QStringLiteral("App"))
            .error(u"Cannot make the window %1: %2", pub(id), pub(component.errorString()));
        return nullptr;
    }
    m_windows.insert(id, window);
    return window;
}

void WindowRegistry::dismiss(const QString &id)
{
    const QPointer<QQuickWindow> window = m_windows.take(id);
    if (window) {
        window->close();
        window->deleteLater();
    }
}

QQuickWindow *WindowRegistry::window(const QString &id) const
{
    const auto it = m_windows.constFind(id);
    return it == m_windows.constEnd() ? nullptr : it->data();
}

QStringList WindowRegistry::openIds() const
{
    QStringList ids;
    for (auto it = m_windows.constBegin(); it != m_windows.constEnd(); ++it) {
        if (it.value())
            ids.append(it.key());
    }
    ids.sort();
    return ids;
}

} // namespace Corvane
