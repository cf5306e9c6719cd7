#pragma once

// Draws desktop applications' icons for QML Image items as
// "image://corvane.appicon/<pixels>/<icon>", where <icon> is a desktop
// entry's Icon= value: a name of the icon theme (looked up in the user's
// theme, then hicolor) or an absolute file. <pixels> is the side of the
// square image (1 to 1024; else the requested size, else 32). An icon that
// cannot be found yields a null image (the Image shows nothing), never a
// crash.

#include <QQuickImageProvider>

namespace Corvane {

class AppIconImageProvider final : public QQuickImageProvider
{
public:
    AppIconImageProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

} // namespace Corvane
