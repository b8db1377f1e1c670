// Speed of the audio converter module on a 5-minute VBR MP3: conversion to the MP2 format and the
// length measurement. The MP3 is the program folder's melody (synthesised and encoded with libmp3lame
// at build time) repeated to five minutes, its tags and Xing frame dropped, so no header tells the length.
#include "modules/audioconv/xToMp2.h"
#include "output/AudioPreparation.h"
#include "platform/BaseFolder.h"
#include "platform/SharedModule.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace slidecaster;

namespace {

constexpr double kTargetSeconds = 300;

fs::path ProgramFolder()
{
    if (const char* folder = std::getenv("SLIDECASTER_PROGRAM_DIR"))
        return folder;
    return BaseFolder().parent_path() / "bin"; // benchmarks/ beside bin/ in a build
}

// Bytes of one MPEG-1 layer III frame starting at `p`, 0 when `p` is not such a frame header.
std::size_t Mp3FrameBytes(const unsigned char* p, std::size_t left)
{
    static const int kKbps[16] = { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0 };
    static const int kRates[4] = { 44100, 48000, 32000, 0 };
    if (left < 4 || p[0] != 0xFF || (p[1] & 0xFE) != 0xFA) // sync, MPEG-1, layer III
        return 0;
    const int kbps = kKbps[p[2] >> 4];
    const int rate = kRates[(p[2] >> 2) & 3];
    if (kbps == 0 || rate == 0)
        return 0;
    return static_cast<std::size_t>(144000 * kbps / rate + ((p[2] >> 1) & 1));
}

// The audio frames of an MP3 file: no ID3v2 tag, no Xing/Info frame, no ID3v1 tag.
std::string AudioFramesOf(const std::string& mp3)
{
    const auto* data = reinterpret_cast<const unsigned char*>(mp3.data());
    std::size_t at = 0;
    if (mp3.size() >= 10 && mp3.compare(0, 3, "ID3") == 0)
        at = 10
            + ((data[6] & 0x7F) << 21 | (data[7] & 0x7F) << 14 | (data[8] & 0x7F) << 7 | (data[9] & 0x7F));
    std::string frames;
    bool first = true;
    while (at < mp3.size()) {
        const std::size_t bytes = Mp3FrameBytes(data + at, mp3.size() - at);
        if (bytes == 0 || bytes > mp3.size() - at)
            break;
        const std::size_t sideInfo = (data[at + 3] >> 6) == 3 ? 17 : 32;
        const bool header = first && bytes > 4 + sideInfo + 4
            && (mp3.compare(at + 4 + sideInfo, 4, "Xing") == 0
                || mp3.compare(at + 4 + sideInfo, 4, "Info") == 0);
        if (!header)
            frames.append(mp3, at, bytes);
        first = false;
        at += bytes;
    }
    return frames;
}

// Writes the 5-minute MP3 once per run; empty when the melody is missing.
const std::string& FiveMinuteMp3()
{
    static const std::string path = [] {
        SetBaseFolder(ProgramFolder());
        std::ifstream in(ProgramFolder() / "menu_pic" / "default.mp3", std::ios::binary);
        const std::string frames = AudioFramesOf({ std::istreambuf_iterator<char>(in), {} });
        if (frames.empty())
            return std::string();
        const int melodySeconds = MeasureAudioLength((ProgramFolder() / "menu_pic" / "default.mp3").string());
        const int copies
            = melodySeconds > 0 ? (static_cast<int>(kTargetSeconds) + melodySeconds - 1) / melodySeconds : 10;
        const fs::path file = fs::temp_directory_path() / "slidecaster-bench-5min.mp3";
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        for (int i = 0; i < copies; ++i)
            out << frames;
        return out ? file.string() : std::string();
    }();
    return path;
}

void BM_ConvertFiveMinuteMp3ToMp2(benchmark::State& state)
{
    const std::string& source = FiveMinuteMp3();
    const SharedModule module = SharedModule::Open(ProgramFolder() / XTOMP2_MODULE_FILE);
    auto* convert = module.Entry<XToMp2Function>(XTOMP2_CONVERT_ENTRY);
    if (source.empty() || !convert) {
        state.SkipWithError("the melody or the audio converter module is missing");
        return;
    }
    const double seconds = MeasureAudioLength(source);
    const std::string destination = (fs::temp_directory_path() / "slidecaster-bench-5min.mp2").string();
    for (auto _ : state)
        if (convert(source.c_str(), destination.c_str(), nullptr) != 0)
            state.SkipWithError("conversion failed");
    fs::remove(destination);
    state.counters["audio_s"] = seconds;
    // Seconds of audio converted per second: the real-time factor.
    state.counters["x_realtime"]
        = benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConvertFiveMinuteMp3ToMp2)->Unit(benchmark::kMillisecond)->UseRealTime();

// As a track is added: the module opened (loaded once, then kept for the process) and the length measured.
void BM_MeasureFiveMinuteMp3(benchmark::State& state)
{
    const std::string& source = FiveMinuteMp3();
    int seconds = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(seconds = MeasureAudioLength(source));
    if (seconds <= 0)
        state.SkipWithError("the length was not measured");
    state.counters["audio_s"] = seconds;
}
BENCHMARK(BM_MeasureFiveMinuteMp3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
