#pragma once

// Who is on the other end of a connected Unix socket, as the kernel recorded
// it (SO_PEERCRED): nothing a peer writes can change it.

#include <optional>

#include <sys/types.h>

namespace Corvane {

class HelperPeerCredentials
{
public:
    // The peer's user id, or nothing when the descriptor is no connected Unix socket.
    static std::optional<uid_t> peerUid(int socketDescriptor);

    // True only when the peer's user id is known and equals `expectedUid`.
    static bool peerIsUser(int socketDescriptor, uid_t expectedUid);

    // The user this process runs as.
    static uid_t currentUid();
};

} // namespace Corvane
