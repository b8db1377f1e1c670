// The video file being written: the muxer, its streams and the file on disk.
#pragma once

#include "modules/encoder/Ffmpeg.h"

#include <memory>
#include <mutex>
#include <string>

namespace slidecaster::encoder {

// Created without touching the disk; Open() creates the file and writes the header, Finish() writes the
// trailer and closes it, Abandon() closes and removes it. The destructor only frees: it neither writes
// nor removes anything. One thread at a time.
class OutputFile {
public:
    // The muxer by short name ("dvd", "mp4", ...), or the one FFmpeg guesses from the path when `muxer`
    // is empty. Fails with FENWIX_ERROR_CONTAINER when there is none.
    static Status Create(
        const std::string& path, const std::string& muxer, std::unique_ptr<OutputFile>* file);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const AVOutputFormat* Format() const { return context_->oformat; }
    bool NeedsGlobalHeader() const { return (context_->oformat->flags & AVFMT_GLOBALHEADER) != 0; }

    // A stream described by an opened encoder. Before Open() only.
    Status AddStream(const AVCodecContext* encoder, AVStream** stream);

    // Creates the file and writes the header with the muxer options (packet size, mux rate, movflags).
    // On failure nothing is left on disk.
    Status Open(AVDictionary** options, int packetSize);

    // One encoded packet in the encoder's time base, interleaved with the other streams. The packet is
    // emptied. A write error (a full disk) comes back here.
    // Safe to call from the video and the audio thread at once.
    Status Write(AVPacket* packet, AVRational encoderTimeBase, AVStream* stream);

    // Writes the trailer, flushes and closes the file; the code of the first failure.
    Status Finish();

    // Closes the file if it is open and removes it when it is a regular file (never a device or folder).
    void Abandon();

private:
    OutputFile(std::string path, AVFormatContext* context)
        : path_(std::move(path))
        , context_(context)
    {
    }
    void CloseQuietly();

    std::string path_;
    std::mutex writing_;
    AVFormatContext* context_; // owned; freed by the destructor
    bool created_ = false; // the file was created by Open()
};

} // namespace slidecaster::encoder
