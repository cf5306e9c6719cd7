/*
 * Picks the chord by looking the identifier up in a fixed set that is built on the first call and
 * then reused.
 */
#include "Integrations/TextDelivery/PasteChord.h"

#include <QSet>

namespace Corvane {

PasteChord PasteChords::forApplication(const QString &applicationID)
{
    // Matching is exact, so one terminal may need several entries: "org.kde.konsole" and
    // "konsole", or "Alacritty" and "alacritty".
    static const QSet<QString> terminals = {
        QStringLiteral("org.gnome.Terminal"),
        QStringLiteral("gnome-terminal-server"),
        QStringLiteral("org.gnome.Console"),
        QStringLiteral("kgx"),
        QStringLiteral("org.kde.konsole"),
        QStringLiteral("konsole"),
        QStringLiteral("xfce4-terminal"),
        QStringLiteral("org.xfce.terminal"),
        QStringLiteral("com.gexperts.Tilix"),
        QStringLiteral("tilix"),
        QStringLiteral("terminator"),
        QStringLiteral("Alacritty"),
        QStringLiteral("alacritty"),
        QStringLiteral("kitty"),
        QStringLiteral("org.wezfurlong.wezterm"),
        QStringLiteral("wezterm-gui"),
        QStringLiteral("foot"),
        QStringLiteral("lxterminal"),
        QStringLiteral("mate-terminal"),
        QStringLiteral("qterminal"),
        QStringLiteral("terminology"),
        QStringLiteral("guake"),
        QStringLiteral("tilda"),
        QStringLiteral("org.kde.yakuake"),
    };
    // An unknown or empty identifier gets Ctrl+V, so a terminal has to be listed above to receive
    // Ctrl+Shift+V.
    return terminals.contains(applicationID) ? PasteChord::controlShiftV : PasteChord::controlV;
}

} // namespace Corvane
