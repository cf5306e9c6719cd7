#pragma once

#include "Platform/Speech/SpeechAudioChunker.h"
#include "Platform/Speech/SpeechDecodingOptions.h"
#include "Platform/Speech/SpeechPipeline.h"
#include "Platform/Speech/SpeechSegment.h"

#include <QList>
#include <QString>

namespace Corvane {

// Transcribes a whole audio file with a loaded pipeline. Blocking: call on a
// worker thread.
//
// With voice-activity chunking (the pipeline's default), the file is decoded
// block by block and cut at pauses (SpeechAudioChunker); the chunks are
// decoded at the same time by the workers of the pipeline's workSplit(), each
// with its own decoding state of the one loaded model and the split's
// threads. At most one chunk per worker waits in memory, so memory is bounded
// by the chunk, not the recording. The answer holds one result per chunk that
// gave one, in time order, with segment times counted from the start of the
// file. Without chunking, the whole file is decoded in one pass.
//
// `onProgress` may be called from several workers at once. Throws
// SpeechError: the reading errors of SpeechAudioFile, DecodeFailed, and
// Cancelled when `isCancelled` answers true; a failing chunk stops the others
// and its error is the one thrown.
namespace SpeechFileTranscriber {

QList<SpeechResult> transcribe(const SpeechPipeline &pipeline, const QString &path,
                               const SpeechDecodingOptions &options,
                               const SpeechPipeline::ProgressCallback &onProgress = {},
                               const SpeechPipeline::CancelCheck &isCancelled = {},
                               const SpeechAudioChunker::Settings &chunking = {});

} // namespace SpeechFileTranscriber
} // namespace Corvane
