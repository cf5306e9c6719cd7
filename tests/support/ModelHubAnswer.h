#pragma once

// The model hub's answer for a file names the file's SHA-256 in its ETag (as
// a cache in front of the hub answers too): a downloader compares the file
// it got with it. Loopback hubs answer their files so.
//
//   hub.route("GET", path, hashedHubFile(HttpReply::trickle(model, 32 * 1024, 20ms)));

#include "support/HttpTestServer.h"

#include <QCryptographicHash>

namespace Corvane::Testing {

// `reply` with the ETag of the body it carries; any other answer (an error,
// a hang, a drop) as it is.
inline HttpReply hashedHubFile(HttpReply reply)
{
    if (reply.status() >= 200 && reply.status() < 300 && !reply.body().isEmpty())
        reply.withHeader("ETag",
                         '"' + QCryptographicHash::hash(reply.body(), QCryptographicHash::Sha256).toHex() + '"');
    return reply;
}

} // namespace Corvane::Testing
