// Alerts and sheets head themselves in the one title font of the design
// system: a view that hands an alert another face makes alerts that sit
// side by side read differently.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(AlertTitleFont, NoViewGivesAnAlertTitleAnotherFace)
{
    const QRegularExpression override(QStringLiteral(R"re(\btitleFont\s*:\s*StudioFont\.(\w+))re"));
    QStringList others;
    int views = 0;
    QDirIterator files(QStringLiteral(CORVANE_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        ++views;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = override.globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            if (found.captured(1) != QLatin1String("sans"))
                others.append(QFileInfo(file.fileName()).fileName() + QStringLiteral(": ") + found.captured(0));
        }
    }
    EXPECT_GT(views, 50) << "the views were not found under " CORVANE_SOURCE_DIR "/src";
    EXPECT_TRUE(others.isEmpty()) << others.join(QStringLiteral(", ")).toStdString();
}
