/*
 * Makes bytes that look like a model and moves whole files to and from disk for the tests. Writing
 * creates missing parent folders first, and reading gives an empty array both for an empty file
 * and for one that can't be opened.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace Corvane::Testing {

// Bytes that pass for a ggml model file: the magic, then filler.
inline QByteArray fakeGgmlBytes(int size = 64 * 1024)
{
    QByteArray bytes("lmgg", 4);
    bytes.reserve(size);
    for (int i = 4; i < size; ++i)
        bytes.append(char((i * 31) & 0xff));
    return bytes;
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace Corvane::Testing
