#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace Corvane {
class UserDefaults;
}

namespace Corvane {

// Where one catalog variant lives on the model hub: a single ggml file in a
// hub repository.
struct ModelHubFile
{
    QString repo;                     // owner/name on the hub
    QString fileName;                 // the ggml file, also its name inside the variant folder
    std::optional<QByteArray> sha256; // lower-case hex, where we know it

    bool operator==(const ModelHubFile &) const = default;
};

// The model hub's addresses. The base address is a setting
// (TranscriptionSettings::modelHubBaseURL) so that tests and mirrors can stand
// in for the public hub.
class ModelHub
{
public:
    static QUrl defaultBaseURL();
    // The hub to use: the setting when it holds an absolute http(s) address,
    // else the public hub (an unusable value is logged and ignored).
    static QUrl baseURL(const UserDefaults &defaults);

    // The curated variants' files; nothing for an unknown variant.
    static std::optional<ModelHubFile> fileFor(const QString &variantID);
    // The distinct repositories of the curated variants, in catalog order.
    static QStringList repositories();

    // <base>/<repo>/resolve/main/<file>
    static QUrl downloadURL(const QUrl &base, const ModelHubFile &file);
    // <base>/api/models/<repo>: the repository's metadata with its file list.
    static QUrl listingURL(const QUrl &base, const QString &repo);
    // The file names of a listing answer ({"siblings":[{"rfilename":...}]});
    // nullopt when the body is not such a document.
    static std::optional<QStringList> parseListing(const QByteArray &body);
    // The listing with each large file's content hash
    // ({"siblings":[{"rfilename":...,"lfs":{"sha256":...}}]}).
    static QUrl checksumListingURL(const QUrl &base, const QString &repo);
    // The SHA-256 (lower-case hex) that such a listing gives for `fileName`;
    // nullopt when the body is not a listing, does not name the file or gives
    // no well-formed hash for it.
    static std::optional<QByteArray> parseListedChecksum(const QByteArray &body, const QString &fileName);
};

} // namespace Corvane
