/*
 * Asks the kernel for the user id behind a connected socket and compares it with an expected one;
 * a failed lookup counts as a mismatch.
 */
#include "Platform/HelperConnection/HelperPeerCredentials.h"

#include <sys/socket.h>
#include <unistd.h>

namespace Corvane {

std::optional<uid_t> HelperPeerCredentials::peerUid(int socketDescriptor)
{
    struct ucred credentials
    {
    };
    socklen_t length = sizeof(credentials);
    // A result of another size would leave the fields in doubt, so it counts as no answer.
    if (::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
        || length != sizeof(credentials))
        return std::nullopt;
    return credentials.uid;
}

bool HelperPeerCredentials::peerIsUser(int socketDescriptor, uid_t expectedUid)
{
    const auto uid = peerUid(socketDescriptor);
    return uid && *uid == expectedUid;
}

uid_t HelperPeerCredentials::currentUid()
{
    return ::getuid();
}

} // namespace Corvane
