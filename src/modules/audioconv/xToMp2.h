/* The audio converter module's C interface (libxToMp2.so): any audio file to one fixed MP2 format,
 * and the playing time of an audio file. Plain C, no FFmpeg types, so callers reach it through dlopen. */
#ifndef SLIDECASTER_XTOMP2_H
#define SLIDECASTER_XTOMP2_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define XTOMP2_EXPORT __attribute__((visibility("default")))
#else
#define XTOMP2_EXPORT
#endif

/* Names to pass to dlsym. */
#define XTOMP2_MODULE_FILE "libxToMp2.so"
#define XTOMP2_CONVERT_ENTRY "xToMp2"
#define XTOMP2_LENGTH_ENTRY "GetFileTimeLength"

/* The one output format. Every converted file is a raw MPEG-1 audio layer 2 elementary stream (no
 * header, no tag) of constant-size frames, so converted files join by plain byte concatenation. */
#define XTOMP2_SAMPLE_RATE 48000
#define XTOMP2_CHANNELS 2
#define XTOMP2_BIT_RATE 224000
#define XTOMP2_FRAME_SAMPLES 1152 /* samples per channel in one frame: 24 ms */
#define XTOMP2_FRAME_BYTES 672 /* 144 * 224000 / 48000, never padded */

/* Results of xToMp2. 2 means cancelled, as a caller that reports "2 cancelled" expects; every other
 * non-zero value is a failure. */
enum XToMp2Result {
    XTOMP2_OK = 0,
    XTOMP2_CANCELLED = 2,
    XTOMP2_BAD_ARGUMENT = 3, /* a null or empty path */
    XTOMP2_CANNOT_OPEN_SOURCE = 4, /* missing, unreadable or not a format FFmpeg reads */
    XTOMP2_NO_AUDIO = 5, /* readable, but without an audio stream */
    XTOMP2_CANNOT_DECODE = 6, /* no decoder, or nothing of the audio stream decodes */
    XTOMP2_CANNOT_CREATE_DESTINATION = 7,
    XTOMP2_ENCODER_FAILED = 8, /* resampling or MP2 encoding failed */
    XTOMP2_WRITE_FAILED = 9 /* the destination could not be written completely (disk full, ...) */
};

/* The cancel handle. The converter calls isCancelled(user) from its own thread every few hundred
 * milliseconds of audio; a non-zero answer stops it. The callback must only look (e.g.
 * slidecaster::Event::IsSet), never consume the signal: the caller tests it again afterwards. */
typedef struct XToMp2Cancel {
    int (*isCancelled)(void* user);
    void* user;
} XToMp2Cancel;

/* Decodes `sourcePath` (MP3, MP2, WAV, WMA, FLAC, Ogg, M4A, ... whatever FFmpeg reads) and writes it
 * to `destinationPath` in the format above, replacing that file. `cancel` may be null (never
 * cancelled). Returns XTOMP2_OK when the destination was written completely; on any other result
 * (cancel included) no destination file is left behind. Paths are UTF-8 bytes, zero-terminated.
 * Any thread; one call does not share state with another. */
XTOMP2_EXPORT int xToMp2(const char* sourcePath, const char* destinationPath, const XToMp2Cancel* cancel);

/* The playing time of the audio file in whole seconds (rounded to the nearest), measured by reading
 * every packet of its audio stream, not estimated from a header. 0 for a file that cannot be read or
 * holds no audio (also for null). Never more than INT_MAX. Any thread. */
XTOMP2_EXPORT int GetFileTimeLength(const char* path);

/* Function types of the entry points, for dlsym: e.g. SharedModule::Entry<XToMp2Function>("xToMp2"). */
typedef int XToMp2Function(const char* sourcePath, const char* destinationPath, const XToMp2Cancel* cancel);
typedef int GetFileTimeLengthFunction(const char* path);

#ifdef __cplusplus
}
#endif

#endif /* SLIDECASTER_XTOMP2_H */
