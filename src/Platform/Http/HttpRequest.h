#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>

namespace Corvane {

// One HTTP request as a client builds it: everything the session needs to
// send it, kept as plain data so adapters can be checked without a network.
struct HttpRequest
{
    QUrl url;
    QByteArray method = "GET";
    // Header names and values in the order they were set; a later set of the
    // same name replaces the earlier value.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Longest wait for the next byte of the exchange; 0 keeps the session's.
    std::chrono::milliseconds timeout{0};

    void setHeader(const QByteArray &name, const QByteArray &value);
    // The value of a header (names compared case-insensitively), or a null array.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;

    // The address as it may appear in a log line or an error text: scheme,
    // host, port and path only. Queries and user info can carry keys.
    QString loggableUrl() const;
};

} // namespace Corvane
