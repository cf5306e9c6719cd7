#pragma once

#include "Platform/RawEnum.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace Corvane {

enum class ModelIntegrityReason {
    missing,          // no such file (or not a regular file)
    empty,            // a zero-byte file
    notAModel,        // the file does not start with the ggml magic
    checksumMismatch, // the content differs from the known SHA-256
};
CORVANE_RAW_ENUM_NAMES(ModelIntegrityReason, missing, empty, notAModel, checksumMismatch)

// The part of a speech model that failed, in checking order. The engine
// choice and the broken-model recovery offer report it by its raw value. A
// model here is one ggml file that holds all three parts (the encoder's
// weights, the mel filter bank, the decoder's weights and vocabulary), so a
// failed file is reported as its first part, the audio encoder, as is a
// missing folder.
enum class ModelIntegritySubbundle { audioEncoder, melSpectrogram, textDecoder };
CORVANE_RAW_ENUM(ModelIntegritySubbundle, (audioEncoder, "AudioEncoder"), (melSpectrogram, "MelSpectrogram"),
                 (textDecoder, "TextDecoder"))

struct ModelIntegrityValidation
{
    bool valid = true;
    ModelIntegrityReason reason = ModelIntegrityReason::missing;
    QString weightPath; // the model file that was checked (also when invalid)
    ModelIntegritySubbundle subbundle = ModelIntegritySubbundle::audioEncoder; // the first part that failed

    static ModelIntegrityValidation ok() { return {}; }
    static ModelIntegrityValidation invalid(ModelIntegrityReason reason, QString path,
                                            ModelIntegritySubbundle subbundle = ModelIntegritySubbundle::audioEncoder)
    {
        return {false, reason, std::move(path), subbundle};
    }
    bool operator==(const ModelIntegrityValidation &other) const
    {
        return valid == other.valid
            && (valid || (subbundle == other.subbundle && reason == other.reason && weightPath == other.weightPath));
    }
};

// Whether a model folder is complete enough to load: it holds its ggml file, a
// regular file of non-zero size starting with the ggml magic (and, when a
// SHA-256 is given, with that digest). Never fails; every file-system error
// degrades to an invalid answer.
class ModelIntegrity
{
public:
    static constexpr quint32 ggmlMagic = 0x67676d6c; // "ggml", stored little-endian

    static ModelIntegrityValidation validate(const QUrl &folder,
                                             const std::optional<QByteArray> &expectedSha256 = std::nullopt);

    // The model file expected in a folder: the hub file of the variant the
    // folder is named after; for other folders the first "*.bin" by name.
    static QString modelFilePath(const QUrl &folder);

    static QByteArray sha256Hex(const QString &path);
};

} // namespace Corvane
