#pragma once

// Draws symbols for QML Image items as "image://corvane.symbol/<id>", where
// <id> is "<name>/<weight>/<colour>/<pixels>": a symbol name of SymbolTable,
// one of "light", "regular", "bold" (a ".fill" name is filled whatever the
// weight), the colour as QColor reads it without its "#" (RRGGBB or
// AARRGGBB), and the side of the square image in device pixels (1 to 1024;
// else the requested size, else 16). The SVG is tinted with the colour, its
// own alpha kept. An unknown name or colour yields a transparent
// image of that size and a warning, never a crash. Safe to call from the
// image reader's thread: each request draws with its own renderer.

#include <QQuickImageProvider>

namespace Corvane {

class SymbolImageProvider final : public QQuickImageProvider
{
public:
    SymbolImageProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

} // namespace Corvane
