#include "Corvane/App/WindowRegistry.h"

#include "Corvane/Shell/ScreenRoute.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include <exception>

namespace Corvane {

WindowRegistry::WindowRegistry(QQmlEngine &engine, const ScreenRoutes &routes, const ScreenContext *context,
                               QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_routes(routes)
    , m_context(context)
{
}

WindowRegistry::~WindowRegistry()
{
    // The windows go before their view models.
    for (auto &open : m_windows) {
        if (open.window)
            delete open.window.data();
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
    const ScreenRoute *row = m_routes.find(id);
    if (!row || row->kind != ScreenRoute::Kind::window) {
        Logger::make(QStringLiteral("App")).error(u"No window is known by the id %1", pub(id));
        return nullptr;
    }
    std::shared_ptr<ViewModel> viewModel;
    if (row->hasScreen() && row->makeViewModel && m_context) {
        try {
            viewModel = row->makeViewModel(*m_context, {id, std::nullopt});
        } catch (const std::exception &error) {
            Logger::make(QStringLiteral("App"))
                .error(u"The %1 window could not start: %2", pub(id), pub(QString::fromUtf8(error.what())));
        }
    }
    QQmlComponent component(&m_engine);
    component.setData("import Corvane.App.Windows\nAuxiliaryWindow {}\n", QUrl());
    QObject *made = component.createWithInitialProperties({
        {QStringLiteral("windowId"), id},
        {QStringLiteral("windowTitle"), row->title()},
        {QStringLiteral("placeholderWidth"), row->minimumSize.width()},
        {QStringLiteral("placeholderHeight"), row->minimumSize.height()},
        {QStringLiteral("fixedSize"), row->fixedSize},
        {QStringLiteral("idealWidth"), row->idealSize.isEmpty() ? row->minimumSize.width() : row->idealSize.width()},
        {QStringLiteral("idealHeight"), row->idealSize.isEmpty() ? row->minimumSize.height() : row->idealSize.height()},
        {QStringLiteral("componentUrl"), viewModel ? row->componentUrl() : QString()},
        {QStringLiteral("screenViewModel"), QVariant::fromValue<QObject *>(viewModel.get())},
    });
    auto *window = qobject_cast<QQuickWindow *>(made);
    if (!window) {
        delete made;
        Logger::make(QStringLiteral("App"))
            .error(u"Cannot make the window %1: %2", pub(id), pub(component.errorString()));
        return nullptr;
    }
    m_windows.insert(id, {window, std::move(viewModel)});
    return window;
}

void WindowRegistry::dismiss(const QString &id)
{
    Open open = m_windows.take(id);
    if (!open.window)
        return;
    // The view model goes with the window, after the window's items.
    QObject::connect(open.window, &QObject::destroyed, [keep = std::move(open.viewModel)] {});
    open.window->close();
    open.window->deleteLater();
}

QQuickWindow *WindowRegistry::window(const QString &id) const
{
    const auto it = m_windows.constFind(id);
    return it == m_windows.constEnd() ? nullptr : it->window.data();
}

QStringList WindowRegistry::openIds() const
{
    QStringList ids;
    for (auto it = m_windows.constBegin(); it != m_windows.constEnd(); ++it) {
        if (it->window)
            ids.append(it.key());
    }
    ids.sort();
    return ids;
}

} // namespace Corvane
