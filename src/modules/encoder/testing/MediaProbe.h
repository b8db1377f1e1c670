// Test helper: reads a video file back with libavformat and decodes it, so the encoder's tests check
// what a player would get. Plain C++ interface; FFmpeg stays inside MediaProbe.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace slidecaster::encoder::testing {

struct VideoTrackInfo {
    std::string codec; // FFmpeg codec name: "mpeg2video", "h264", ...
    std::string codecTag; // four characters, "" when the container has none
    std::string profile; // "High", "Main", ... ("" when unknown)
    int level = 0; // level_idc: 40 for 4.0, 51 for 5.1 (0 when unknown)
    std::string pixelFormat; // of the decoded frames: "yuv420p"
    int width = 0, height = 0;
    int rateNum = 0, rateDen = 1; // average frame rate
    int sarNum = 0, sarDen = 1; // sample aspect ratio
    std::string colorRange, colorSpace, colorPrimaries, colorTransfer; // FFmpeg's names, "" when untagged
    int64_t decodedFrames = 0;
    std::vector<int64_t> keyFrames; // the decoded frame numbers of the key frames
    double seconds = 0; // from the frames' timestamps: end of the last frame less start of the first
    // Every decoded frame as I420 (width x height Y, then U and V), when asked for.
    std::vector<std::vector<uint8_t>> frames;
};

struct AudioTrackInfo {
    std::string codec;
    int sampleRate = 0;
    int channels = 0;
    int64_t bitRate = 0;
    double seconds
        = 0; // from the timestamps: end of the last packet less the start (encoder priming excluded)
    double decodedSeconds = 0; // decoded samples / sample rate (a codec's last frame may run past the end)
    std::vector<float> mono; // the decoded sound, channels averaged
};

struct MediaInfo {
    bool opened = false;
    std::string error;
    std::string format; // the demuxer's name: "mpeg", "mov,mp4,m4a,3gp,3g2,mj2", "avi", ...
    double seconds = 0; // the container's duration
    int64_t fileSize = 0;
    std::optional<VideoTrackInfo> video;
    std::optional<AudioTrackInfo> audio;
};

// Opens `path`, decodes every frame of its first video and first audio stream.
MediaInfo Probe(const std::string& path, bool keepFrames = false);

// Mean of Y, U and V over the rectangle of an I420 frame of the given size.
struct YuvMean {
    double y = 0, u = 0, v = 0;
};
YuvMean RegionMean(const std::vector<uint8_t>& frame, int width, int height, int x, int y, int w, int h);

// Root mean square of `samples` between `from` and `to` seconds.
double Rms(const std::vector<float>& samples, int sampleRate, double from, double to);

// The top-level boxes of an MP4/MOV file in order ("ftyp", "moov", "mdat", ...); empty if unreadable.
std::vector<std::string> TopLevelBoxes(const std::string& path);

} // namespace slidecaster::encoder::testing
