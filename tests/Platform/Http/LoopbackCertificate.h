#pragma once

// A self-signed certificate for 127.0.0.1 (and localhost) with its key, for
// TLS servers in tests. No authority vouches for it: a client refuses it
// unless the test trusts it.

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>

namespace Corvane::Testing {

inline QSslCertificate loopbackCertificate()
{
    return QSslCertificate(QByteArray("-----BEGIN CERTIFICATE-----\n"
                                      "MIIBmzCCAUGgAwIBAgIUcypQYqOvsYn5orq6E8zXpPM3ingwCgYIKoZIzj0EAwIw\n"
                                      "FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNzEyMDQyN1oYDzIxMjYxMTIz\n"
                                      "MTIwNDI3WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO\n"
                                      "PQMBBwNCAARHq25SvNnllnfSp6ek8lsK9SATNqyPTRPwFfqkJjFPg0fu+HZfJJIx\n"
                                      "JnTCRXWUWT8Ayn9o9XvA5j0UiA1qJ193o28wbTAdBgNVHQ4EFgQU2BL8WjzlNNHS\n"
                                      "CHsZD4oL35MlNx4wHwYDVR0jBBgwFoAU2BL8WjzlNNHSCHsZD4oL35MlNx4wDwYD\n"
                                      "VR0TAQH/BAUwAwEB/zAaBgNVHREEEzARhwR/AAABgglsb2NhbGhvc3QwCgYIKoZI\n"
                                      "zj0EAwIDSAAwRQIhALI9sD6aCWnIZrkhiV//ZDOAAgWOlznYiL29SRk/J/lTAiAl\n"
                                      "w4SM+jGWr0EWktoo2S1e6W9vyOS66sH2TO7VySGj+g==\n"
                                      "-----END CERTIFICATE-----\n"));
}

inline QSslKey loopbackKey()
{
    return QSslKey(QByteArray("-----BEGIN PRIVATE KEY-----\n"
                              "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgvbF6iCWuuY+HloLa\n"
                              "n2U2yaNjo2p8hGidZDXuYSPrXdGhRANCAARHq25SvNnllnfSp6ek8lsK9SATNqyP\n"
                              "TRPwFfqkJjFPg0fu+HZfJJIxJnTCRXWUWT8Ayn9o9XvA5j0UiA1qJ193\n"
                              "-----END PRIVATE KEY-----\n"),
                   QSsl::Ec);
}

} // namespace Corvane::Testing
