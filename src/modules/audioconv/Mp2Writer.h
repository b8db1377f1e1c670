// Writes interleaved 16-bit stereo 48 kHz samples as the module's raw MP2 stream (224 kb/s, 672-byte frames).
#pragma once

#include "modules/audioconv/Result.h"
#include "modules/ffmpeg/FfmpegPtr.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace slidecaster::audioconv {

class Mp2Writer {
public:
    // Creates (truncates) the file and opens the encoder.
    [[nodiscard]] static Result Create(const std::string& path, std::unique_ptr<Mp2Writer>& writer);
    // A writer that was never finished removes its file: a partial stream is never left behind.
    ~Mp2Writer();
    Mp2Writer(const Mp2Writer&) = delete;
    Mp2Writer& operator=(const Mp2Writer&) = delete;

    // `count` samples per channel, interleaved left, right.
    [[nodiscard]] Result Write(const int16_t* samples, size_t count);
    // Pads the last frame with silence, drains the encoder and closes the file, reporting any failure.
    [[nodiscard]] Result Finish();

    // Samples per channel accepted so far.
    int64_t samplesIn() const { return samplesIn_; }

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    explicit Mp2Writer(std::string path)
        : path_(std::move(path))
    {
    }
    [[nodiscard]] Result EncodeFrame(const int16_t* samples);
    [[nodiscard]] Result Drain();
    void RemovePartial() const;

    std::string path_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    ffmpeg::CodecContextPtr encoder_;
    ffmpeg::FramePtr frame_;
    ffmpeg::PacketPtr packet_;
    std::vector<int16_t> pending_; // fewer than one frame's samples, interleaved
    int64_t samplesIn_ = 0;
    bool finished_ = false;
};

} // namespace slidecaster::audioconv
