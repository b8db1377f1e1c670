// An audio source opened with libavformat, from a file or from memory, with its best audio stream.
#pragma once

#include "modules/audioconv/Result.h"
#include "modules/ffmpeg/FfmpegPtr.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace slidecaster::audioconv {

class InputFile {
public:
    // Opens a local file only: no other protocol, whatever the path looks like.
    [[nodiscard]] static Result Open(const std::string& path, std::unique_ptr<InputFile>& file);
    // Reads from `data`, which must outlive the InputFile. For tests and the fuzzer: no temp files.
    [[nodiscard]] static Result OpenMemory(
        const uint8_t* data, size_t size, std::unique_ptr<InputFile>& file);

    AVFormatContext* format() const { return format_.get(); }
    AVStream* stream() const { return format_->streams[streamIndex_]; }
    int streamIndex() const { return streamIndex_; }

    // A decoder for the audio stream, opened.
    [[nodiscard]] Result OpenDecoder(ffmpeg::CodecContextPtr& decoder) const;

private:
    struct Memory {
        const uint8_t* data = nullptr;
        size_t size = 0;
        size_t position = 0;
    };
    static int ReadMemory(void* opaque, uint8_t* buffer, int size);
    static int64_t SeekMemory(void* opaque, int64_t offset, int whence);

    [[nodiscard]] Result FindAudioStream();

    // Declared before format_: the format context is closed before its custom I/O is freed.
    std::unique_ptr<Memory> memory_;
    ffmpeg::IoContextPtr io_;
    ffmpeg::FormatInputPtr format_;
    int streamIndex_ = -1;
};

} // namespace slidecaster::audioconv
