// The encoder module's text arguments read into numbers and choices: pure C++, no FFmpeg.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace slidecaster::encoder {

struct Rational {
    int num = 0;
    int den = 1;
    bool operator==(const Rational&) const = default;
};

// "8000kb" -> 8000000, "224kb" -> 224000, "12.2k" -> 12200, "1.5M" -> 1500000, "64000" -> 64000 (plain
// numbers are bits per second, as FFmpeg reads them). Also "kbps", "kbit", "kbit/s", "b/s"; "K" = "k". Blanks
// around are allowed. Nothing else (empty, negative, zero, "fast", "8000kB", "8m", over 1 Gb/s): nullopt.
std::optional<int64_t> ParseBitRate(std::string_view text);

// "48000" -> 48000, "44.1k" -> 44100, "48 kHz" -> 48000; 1000..384000, else nullopt.
std::optional<int> ParseSampleRate(std::string_view text);

// The first character of the profile's channel value is what the binding passes: "1", "2" (up to "8"),
// "m"/"M" (mono) -> 1, "s"/"S" (stereo), "j" (joint stereo), "d" (dual) -> 2. Whole words work too.
std::optional<int> ParseChannels(std::string_view text);

// "25" -> 25/1, "29.97" -> 30000/1001, "23.976" -> 24000/1001, "59.94" -> 60000/1001, "12.5" -> 25/2,
// "30000/1001" as written. Between 1 and 240 frames a second, else nullopt.
std::optional<Rational> ParseFrameRate(std::string_view text);

// The output file's extension, lower case, without the dot ("" when it has none).
std::string LowerExtension(std::string_view path);

enum class ColourTags {
    Bt601Ntsc, // smpte170m matrix, primaries and transfer, limited range: 480-line and smaller SD sizes
    Bt601Pal, // bt470bg matrix and primaries, smpte170m transfer, limited range: 576- and 288-line sizes
    Bt709, // bt709 everything, limited range: height 720 and up
};
ColourTags ChooseColourTags(int width, int height);

// The MPEG program-stream flavours and what they constrain.
enum class MpegSystem {
    None, // not an MPEG program stream
    Dvd, // MPEG-2 at a DVD size: "dvd" muxer, 2048-byte packs, 10.08 Mb/s mux rate, DVD rate limits
    Svcd, // MPEG-2 at 480x480 / 480x576: "svcd" muxer
    Vcd, // MPEG-1 at 352x240 / 352x288: "vcd" muxer, CBR 1150 kb/s
    Vob, // MPEG-2 at any other size: "vob" muxer
    Mpeg, // anything else in .mpg: "mpeg" (MPEG-1 systems) muxer
};

struct ContainerChoice {
    std::string muxer; // FFmpeg muxer short name; empty for "guess from the file name"
    MpegSystem system = MpegSystem::None;
    bool faststart = false; // MP4 family: index at the front
    bool needsAudio = false; // MPEG program streams: DVD players expect a sound track
};

// From the extension and the (already mapped) video encoder name and size.
ContainerChoice ChooseContainer(
    std::string_view extension, std::string_view videoEncoder, int width, int height);

// The shape the picture is shown at where the player scales it: the binding's aspect-ratio choice.
enum class DisplayAspect { FourByThree, SixteenByNine };

// The stream's sample (pixel) aspect, reduced. Disc players take no square pixels: DVD and SVCD show
// the frame at `display`, VCD and half-width DVD (352 columns) at 4:3 whatever is asked (their
// formats have no wide picture). Everything else keeps square pixels (1:1).
Rational ChooseSampleAspect(MpegSystem system, int width, int height, DisplayAspect display);

// Encoder names to try, in order, for a name the binding passed: the name itself first, then modern
// equivalents ("libfaac" -> "aac", "libamr_nb" -> "libopencore_amrnb", "aac"; "libxvid" -> "mpeg4").
// In 3GP, which takes H.263 but not H.263+, "h263p" becomes "h263".
std::vector<std::string> EncoderCandidates(std::string_view name, std::string_view extension);

// The DVD GOP: 15 frames at 25 fps and below, 18 above (29.97).
int DvdGopSize(Rational frameRate);

} // namespace slidecaster::encoder
