#pragma once

// The application's auxiliary windows, one at most per id: open() makes the
// window the first time and raises it afterwards; dismiss() closes and
// forgets it. Until their screens exist every window shows a progress
// indicator at the minimum size its id calls for ("live-dictation" keeps
// exactly that size).

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <optional>

class QQmlEngine;
class QQuickWindow;

namespace Corvane {

class WindowRegistry : public QObject
{
    Q_OBJECT

public:
    struct WindowKind
    {
        QString id;
        const char *titleId;
        QSize placeholderMinimum;
        bool fixedToContent = false;
    };

    static const QList<WindowKind> &kinds();
    static std::optional<WindowKind> kind(const QString &id);

    // `engine` must outlive the registry.
    explicit WindowRegistry(QQmlEngine &engine, QObject *parent = nullptr);
    ~WindowRegistry() override;

    // The window of `id`, made or raised; null for an unknown id or a window
    // that cannot be made (logged).
    QQuickWindow *open(const QString &id);
    void dismiss(const QString &id);
    QQuickWindow *window(const QString &id) const;
    QStringList openIds() const;

private:
    QQmlEngine &m_engine;
    QHash<QString, QPointer<QQuickWindow>> m_windows;
};

} // namespace Corvane
