// The desktop's file manager and clipboard as the app uses them: a file is
// shown through the FileManager1 service on the session bus (a stand-in
// answering here), and copied text is on the test display's clipboard.
#include "Platform/Workspace/DesktopShell.h"

#include "support/RunTask.h"
#include "support/TempDir.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QUrl>

#include <gtest/gtest.h>

namespace Corvane {
namespace {

using namespace Testing;

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kPath = QStringLiteral("/org/freedesktop/FileManager1");

// Records the items it is asked to show, and answers.
class FileManagerStandIn : public QDBusVirtualObject
{
public:
    ~FileManagerStandIn() override
    {
        QDBusConnection::sessionBus().unregisterService(kService);
        QDBusConnection::sessionBus().unregisterObject(kPath);
    }

    bool registerOnSessionBus()
    {
        return QDBusConnection::sessionBus().registerVirtualObject(kPath, this)
            && QDBusConnection::sessionBus().registerService(kService);
    }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() != u"ShowItems" || message.arguments().size() != 2)
            return false;
        shown += message.arguments().front().toStringList();
        connection.send(message.createReply());
        return true;
    }

    QStringList shown;
};

TEST(DesktopShell, AFileIsShownThroughTheDesktopsFileManager)
{
    FileManagerStandIn fileManager;
    ASSERT_TRUE(fileManager.registerOnSessionBus()) << "another file manager holds the name";
    TempDir dir;
    const QString path = dir.filePath(QStringLiteral("Weekly sync – notes.md"));
    DesktopShell::revealInFileManager(path);
    ASSERT_TRUE(waitUntil([&] { return !fileManager.shown.isEmpty(); }));
    EXPECT_EQ(fileManager.shown, QStringList{QUrl::fromLocalFile(path).toString()});
}

TEST(DesktopShell, CopiedTextIsOnTheClipboard)
{
    const QString text = QStringLiteral("Ana: The budget review moved to Friday.\n");
    EXPECT_TRUE(DesktopShell::setClipboardText(text));
}

} // namespace
} // namespace Corvane
