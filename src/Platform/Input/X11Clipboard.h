#pragma once

// The X11 CLIPBOARD selection, read and owned by us.
//
// snapshot() asks the current owner for every target it offers (large
// transfers in increments included) and returns them; an owner that does not
// answer within the timeout gives an error rather than a partial copy that
// would later be restored as if complete. Blocking: call it off the thread
// whose event loop may itself own the clipboard (a Qt window of ours).
//
// X11ClipboardOffer owns the clipboard while it lives and serves its contents
// from a thread of its own, counting the requests for data it answered, so a
// paste can wait until the target application has actually fetched the text.
// Losing the clipboard to another owner (the user copied something) is noted
// and ends serving. Destroying an offer that still owns the clipboard gives
// it up, leaving the clipboard empty.

#include "Platform/Input/ClipboardContents.h"

#include <chrono>
#include <memory>

namespace Corvane {

class X11Clipboard
{
public:
    // Throws InputError (no display, the owner did not answer in time).
    static ClipboardContents snapshot(std::chrono::milliseconds timeout);
};

class X11ClipboardOffer
{
public:
    // Takes the clipboard; throws InputError when it cannot.
    explicit X11ClipboardOffer(ClipboardContents contents);
    ~X11ClipboardOffer();
    X11ClipboardOffer(const X11ClipboardOffer &) = delete;
    X11ClipboardOffer &operator=(const X11ClipboardOffer &) = delete;

    // Waits until at least one request for data (not just the list of
    // targets) was answered; false on timeout or when the clipboard was lost.
    bool waitForFetch(std::chrono::milliseconds timeout);
    // Whether another client has taken the clipboard since.
    bool lostOwnership() const;
    int servedRequests() const;

private:
    struct Server;
    std::unique_ptr<Server> m_server;
};

} // namespace Corvane
