/* The encoder module's plain C interface: libFenwixEncoder.so, loaded with dlopen by the encoder binding. */
#ifndef SLIDECASTER_FENWIX_ENCODER_H
#define SLIDECASTER_FENWIX_ENCODER_H

#include <stdint.h>

#if defined(FENWIX_ENCODER_BUILD)
#define FENWIX_API __attribute__((visibility("default")))
#else
#define FENWIX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. 0 is success; every failure is negative, so it never reads as the binding's own
 * results 1 (module or profile missing) and 2 (stopped). */
enum {
    FENWIX_OK = 0,
    FENWIX_ERROR_ARGUMENT = -1, /* a size, bit rate, sample rate, channel count or frame rate text */
    FENWIX_ERROR_CONTAINER = -2, /* no container for the output file's extension */
    FENWIX_ERROR_CODEC = -3, /* a codec missing, refusing its settings or failing to encode */
    FENWIX_ERROR_OUTPUT = -4, /* the output file cannot be opened or written (disk full, trailer) */
    FENWIX_ERROR_STATE = -5, /* a call out of order: a frame before initEncoder, a second initEncoder */
    FENWIX_ERROR_MEMORY = -6
};

/* Prepares the video file `outputFile`: container from its extension, the codecs by name, bit rates
 * in "NNNkb" (kilobits), "12.2k" or plain bits per second, the frame-rate text ("25", "29.97").
 * The sound track comes from `audioFile` (none, empty or unreadable: no sound, or silence where the
 * container needs audio). `rawVideoFile` and `frameSizeName` are accepted and ignored.
 * Returns FENWIX_OK, or a negative code with nothing left on disk. One video at a time; the entry
 * points are meant to be called from one thread. */
FENWIX_API int32_t initEncoder(int32_t width, int32_t height, const char* outputFile,
    const char* rawVideoFile, const char* audioFile, const char* audioCodec, const char* audioBitRate,
    const char* audioSampleRate, const char* audioChannels, const char* videoCodec, const char* videoBitRate,
    const char* frameSizeName, const char* frameRate);

/* Copies one I420 frame (width x height Y, then the U and V quarter planes, rows from the top,
 * strides width and width / 2) and returns; encoding runs on the module's own thread. Blocks only
 * while the module's small queue is full. Returns FENWIX_OK, or the first error of the session. */
FENWIX_API int32_t EncOneFrame(const uint8_t* frame);

/* Encodes what is queued, ends the sound track with the video (faded out over the last second),
 * writes the trailer and closes the file. Returns FENWIX_OK, or the session's first error, in which
 * case the partial file has been removed. After a failed initEncoder it returns that failure once;
 * with nothing open, FENWIX_OK. */
FENWIX_API int32_t closeEncoder(void);

/* Optional, before initEncoder: the display aspect of the next video, 4:3 (4, 3; also the default) or
 * 16:9 (16, 9). It matters only where the container allows no square pixels (DVD, SVCD); the next
 * initEncoder takes it and the default returns. FENWIX_OK, or FENWIX_ERROR_ARGUMENT for any other
 * ratio (nothing changes). */
FENWIX_API int32_t setDisplayAspect(int32_t num, int32_t den);

/* After a successful initEncoder: the stream's sample (pixel) aspect, reduced, so the caller can draw
 * its frames for it (1:1 square pixels; 8:9 for 720x480 shown at 4:3). FENWIX_OK, or
 * FENWIX_ERROR_STATE when no video is open, FENWIX_ERROR_ARGUMENT for a null pointer. */
FENWIX_API int32_t encoderSampleAspect(int32_t* num, int32_t* den);

/* The text of the last error ("opening the output file /x/y.mp4: No such file or directory"), empty
 * when there was none. Valid until the next call into the module. Optional for the binding. */
FENWIX_API const char* encoderLastError(void);

/* Where FFmpeg's messages (warnings and errors of every FFmpeg library in the process, "[mpeg @ 0x...]
 * ...") go from now on: each whole line, without its line feed, to `write`, from any thread; null drops
 * them. Nothing reaches standard error any more. Optional for the binding. */
typedef void (*FenwixLogWriter)(const char* line);
FENWIX_API void encoderSetLog(FenwixLogWriter write);

/* Entry point types for dlsym. */
typedef int32_t (*FenwixInitEncoderFunction)(int32_t, int32_t, const char*, const char*, const char*,
    const char*, const char*, const char*, const char*, const char*, const char*, const char*, const char*);
typedef int32_t (*FenwixEncOneFrameFunction)(const uint8_t*);
typedef int32_t (*FenwixCloseEncoderFunction)(void);
typedef const char* (*FenwixLastErrorFunction)(void);
typedef int32_t (*FenwixSetDisplayAspectFunction)(int32_t, int32_t);
typedef int32_t (*FenwixSampleAspectFunction)(int32_t*, int32_t*);
typedef void (*FenwixSetLogFunction)(FenwixLogWriter);

#ifdef __cplusplus
}
#endif

#endif
