#pragma once

// The vocabulary every failure report carries: a domain and a kind, each sent
// as its raw value ("network", "network_timeout") in the "error_occurred"
// analytics event. Neither is stored or coded anywhere else. A network
// transport error maps to its kind in NetworkErrorKind.h.

#include "Platform/RawEnum.h"

namespace Corvane {

enum class ErrorDomain { network, download, storage, transcription, audio, export_, update, integration };

CORVANE_RAW_ENUM(ErrorDomain, (network, "network"), (download, "download"), (storage, "storage"),
                 (transcription, "transcription"), (audio, "audio"), (export_, "export"), (update, "update"),
                 (integration, "integration"))

// Each kind's name starts with its domain's name; the kind itself does not link
// to a domain (a reporter names both). Update kinds come before export kinds.
enum class ErrorKind {
    networkTimeout,
    networkUnauthorized,
    networkServerError,
    networkClientError,
    networkNoConnection,
    downloadDiskFull,
    downloadCorrupted,
    downloadCancelled,
    storageWriteFailed,
    storageReadFailed,
    storageSandboxDenied,
    transcriptionEngineOOM,
    transcriptionModelNotLoaded,
    transcriptionAudioDecode,
    audioPermissionDenied,
    audioDeviceUnavailable,
    audioCaptureFailed,
    updateAppcastFetchFailed,
    updateSignatureInvalid,
    updateDownloadFailed,
    updateInstallFailed,
    exportTargetUnreachable,
    exportPermissionDenied,
    exportSerializationFailed,
    integrationAuthFailed,
    integrationRateLimited,
    integrationUnexpectedResponse,
};

CORVANE_RAW_ENUM(ErrorKind, (networkTimeout, "network_timeout"), (networkUnauthorized, "network_unauthorized"),
                 (networkServerError, "network_server_error"), (networkClientError, "network_client_error"),
                 (networkNoConnection, "network_no_connection"), (downloadDiskFull, "download_disk_full"),
                 (downloadCorrupted, "download_corrupted"), (downloadCancelled, "download_cancelled"),
                 (storageWriteFailed, "storage_write_failed"), (storageReadFailed, "storage_read_failed"),
                 (storageSandboxDenied, "storage_sandbox_denied"), (transcriptionEngineOOM, "transcription_engine_oom"),
                 (transcriptionModelNotLoaded, "transcription_model_not_loaded"),
                 (transcriptionAudioDecode, "transcription_audio_decode"),
                 (audioPermissionDenied, "audio_permission_denied"),
                 (audioDeviceUnavailable, "audio_device_unavailable"), (audioCaptureFailed, "audio_capture_failed"),
                 (updateAppcastFetchFailed, "update_appcast_fetch_failed"),
                 (updateSignatureInvalid, "update_signature_invalid"), (updateDownloadFailed, "update_download_failed"),
                 (updateInstallFailed, "update_install_failed"), (exportTargetUnreachable, "export_target_unreachable"),
                 (exportPermissionDenied, "export_permission_denied"),
                 (exportSerializationFailed, "export_serialization_failed"),
                 (integrationAuthFailed, "integration_auth_failed"),
                 (integrationRateLimited, "integration_rate_limited"),
                 (integrationUnexpectedResponse, "integration_unexpected_response"))

} // namespace Corvane
