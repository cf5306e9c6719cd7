#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace Corvane {

// What the clipboard held, target by target ("UTF8_STRING", "text/html",
// "image/png" ...), each with the type and format its owner sent it with, so
// that it can be offered again exactly. Empty: the clipboard had no owner.
struct ClipboardContents
{
    struct Entry
    {
        QString target;
        QString type;
        int format = 8;
        QByteArray data;
        bool operator==(const Entry &) const = default;
    };
    std::vector<Entry> entries;

    bool isEmpty() const { return entries.empty(); }
    bool operator==(const ClipboardContents &) const = default;

    // Plain text in the targets text readers ask for.
    static ClipboardContents plainText(const QString &text);
};

} // namespace Corvane
