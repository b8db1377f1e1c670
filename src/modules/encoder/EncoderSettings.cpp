// The encoder module's text arguments read into numbers and choices.
#include "modules/encoder/EncoderSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numeric>
#include <utility>

namespace slidecaster::encoder {
namespace {

// Strips whitespace from both ends and returns a view into the caller's text, so that text must
// outlive the result. The cast to unsigned char keeps bytes above 127 from reaching isspace as
// negative values.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// A plain decimal number ("12", "12.2", ".5") at the front of `text`, locale-independent; the rest of
// the text is left in `text`. Digits only, at most 15 of them, so the value is exact enough in a double.
std::optional<double> TakeDecimal(std::string_view& text)
{
    double value = 0;
    int digits = 0;
    size_t i = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits)
        value = value * 10 + (text[i] - '0');
    if (i < text.size() && text[i] == '.') {
        ++i;
        double scale = 0.1;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
            value += (text[i] - '0') * scale;
            scale /= 10;
        }
    }
    // The digit count covers both sides of the point, so ".", "" or "abc" give zero digits and
    // fail. The text is advanced only on success, and there is no sign, so "-5" fails.
    if (digits == 0 || digits > 15)
        return std::nullopt;
    text.remove_prefix(i);
    return value;
}

} // namespace

// "12.2k": TakeDecimal reads 12.2 and leaves "k", the prefix sets the scale to 1000, the empty
// rest is in the unit list, and rounding gives 12200.
std::optional<int64_t> ParseBitRate(std::string_view text)
{
    text = Trim(text);
    auto value = TakeDecimal(text);
    if (!value)
        return std::nullopt;
    text = Trim(text);
    double scale = 1;
    // Only the upper-case 'M' is mega; a lower-case 'm' stays in the rest and fails the unit
    // check. No blank is skipped after the prefix, so "12 k bits" fails.
    if (!text.empty() && (text[0] == 'k' || text[0] == 'K' || text[0] == 'M')) {
        scale = text[0] == 'M' ? 1e6 : 1e3;
        text.remove_prefix(1);
    }
    // Bits only: "B" (bytes) and "m" (FFmpeg's milli) are refused.
    static const char* const units[] = { "", "b", "bps", "bit", "bits", "b/s", "bit/s" };
    const std::string rest(text);
    if (std::find(std::begin(units), std::end(units), rest) == std::end(units))
        return std::nullopt;
    // Rounding after scaling absorbs binary error, such as 12.2 * 1000 landing just below 12200.
    // The range check then refuses "0", "0.4" and anything over 1e9.
    const double bits = std::round(*value * scale);
    if (bits < 1 || bits > 1e9)
        return std::nullopt;
    return static_cast<int64_t>(bits);
}

std::optional<int> ParseSampleRate(std::string_view text)
{
    text = Trim(text);
    auto value = TakeDecimal(text);
    if (!value)
        return std::nullopt;
    // The unit is compared in lower case, so "kHz", "KHZ" and "khz" all pass.
    std::string rest = Lower(Trim(text));
    double scale = 1;
    if (!rest.empty() && rest[0] == 'k') {
        scale = 1e3;
        rest.erase(0, 1);
    }
    // A second trim lets a blank sit between the prefix and the unit. "48 k Hz" leaves "hz" and
    // gives 48000.
    rest = std::string(Trim(rest));
    if (!rest.empty() && rest != "hz")
        return std::nullopt;
    const double rate = std::round(*value * scale);
    if (rate < 1000 || rate > 384000)
        return std::nullopt;
    return static_cast<int>(rate);
}

// Only the first character is read, so the rest of a word is never checked: "stereo" gives 2 and
// "mono" gives 1. "0" and "9" fail.
std::optional<int> ParseChannels(std::string_view text)
{
    text = Trim(text);
    if (text.empty())
        return std::nullopt;
    const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    if (first >= '1' && first <= '8')
        return first - '0';
    switch (first) {
    case 'm':
        return 1;
    case 's':
    case 'j':
    case 'd':
        return 2;
    default:
        return std::nullopt;
    }
}

std::optional<Rational> ParseFrameRate(std::string_view text)
{
    text = Trim(text);
    const size_t slash = text.find('/');
    if (slash != std::string_view::npos) {
        // Both sides must be whole numbers with nothing left after them, and each at most 1e7 so
        // they fit an int. "30000/1001" passes, because 29.97 lies between 1 and 240.
        std::string_view numText = text.substr(0, slash), denText = Trim(text.substr(slash + 1));
        numText = Trim(numText);
        auto num = TakeDecimal(numText), den = TakeDecimal(denText);
        if (!num || !den || !numText.empty() || !denText.empty() || *den < 1 || *num != std::floor(*num)
            || *den != std::floor(*den) || *num > 1e7 || *den > 1e7 || *num / *den < 1 || *num / *den > 240)
            return std::nullopt;
        return Rational { static_cast<int>(*num), static_cast<int>(*den) };
    }
    std::string_view rest = text;
    auto value = TakeDecimal(rest);
    if (!value || !Trim(rest).empty() || *value < 1 || *value > 240)
        return std::nullopt;
    // The NTSC family: any spelling close to N * 1000 / 1001 for a whole N.
    static const std::pair<double, int> ntsc[]
        = { { 23.976, 24000 }, { 29.97, 30000 }, { 47.952, 48000 }, { 59.94, 60000 }, { 119.88, 120000 } };
    // The NTSC table is checked before the whole-number case, but 24 is 0.024 away from 23.976, so
    // "24" still gives 24/1. "23.98" is only 0.004 away and gives 24000/1001.
    for (auto [rate, num] : ntsc)
        if (std::fabs(*value - rate) < 0.006)
            return Rational { num, 1001 };
    if (*value == std::floor(*value))
        return Rational { static_cast<int>(*value), 1 };
    // Other fractions: the simplest ratio with a denominator up to 1000 within 1e-6.
    for (int den = 2; den <= 1000; ++den) {
        const double num = std::round(*value * den);
        if (std::fabs(num / den - *value) < 1e-6)
            return Rational { static_cast<int>(num), den };
    }
    return std::nullopt;
}

// Only '/' separates directories, so a dot in a directory name is never read. A leading dot
// (".mp4") counts as no extension, and "a.tar.GZ" gives "gz".
std::string LowerExtension(std::string_view path)
{
    const size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0)
        return {};
    return Lower(name.substr(dot + 1));
}

// Heights of 720 and up come first, so 1080 is Bt709. Every other height not 576 or 288 (480, 360,
// 240) falls to Bt601Ntsc.
ColourTags ChooseColourTags(int /*width*/, int height)
{
    if (height >= 720)
        return ColourTags::Bt709;
    if (height == 576 || height == 288)
        return ColourTags::Bt601Pal;
    return ColourTags::Bt601Ntsc;
}

ContainerChoice ChooseContainer(
    std::string_view extension, std::string_view videoEncoder, int width, int height)
{
    ContainerChoice choice;
    const std::string ext = Lower(extension);
    if (ext == "mpg" || ext == "mpeg" || ext == "vob") {
        choice.needsAudio = true;
        // The VCD sizes (352x240 and 352x288) are also DVD sizes. The order of the tests decides
        // between them: mpeg2video there gives Dvd, and mpeg1video gives Vcd.
        const bool ntscOrPal = height == 480 || height == 576;
        const bool dvdSize = (ntscOrPal && (width == 720 || width == 704 || width == 352))
            || (width == 352 && (height == 240 || height == 288));
        const bool vcdSize = width == 352 && (height == 240 || height == 288);
        if (videoEncoder == "mpeg2video" && dvdSize)
            choice.system = MpegSystem::Dvd, choice.muxer = "dvd";
        else if (videoEncoder == "mpeg2video" && width == 480 && ntscOrPal)
            choice.system = MpegSystem::Svcd, choice.muxer = "svcd";
        else if (videoEncoder == "mpeg1video" && vcdSize)
            choice.system = MpegSystem::Vcd, choice.muxer = "vcd";
        else if (videoEncoder == "mpeg2video")
            choice.system = MpegSystem::Vob, choice.muxer = "vob";
        else
            choice.system = MpegSystem::Mpeg, choice.muxer = "mpeg";
        return choice;
    }
    // An extension missing from this table leaves the muxer empty. The loop does not stop early,
    // but each name appears once.
    static const std::pair<const char*, const char*> muxers[] = {
        { "mp4", "mp4" },
        { "m4v", "mp4" },
        { "mov", "mov" },
        { "3gp", "3gp" },
        { "3g2", "3g2" },
        { "avi", "avi" },
        { "flv", "flv" },
        { "wmv", "asf" },
        { "asf", "asf" },
        { "mkv", "matroska" },
        { "webm", "webm" },
    };
    for (auto [name, muxer] : muxers)
        if (ext == name)
            choice.muxer = muxer;
    choice.faststart = ext == "mp4" || ext == "m4v" || ext == "mov" || ext == "3gp" || ext == "3g2";
    return choice;
}

Rational ChooseSampleAspect(MpegSystem system, int width, int height, DisplayAspect display)
{
    const bool discPlayer
        = system == MpegSystem::Dvd || system == MpegSystem::Svcd || system == MpegSystem::Vcd;
    if (!discPlayer || width <= 0 || height <= 0)
        return { 1, 1 };
    const bool wideAllowed = system != MpegSystem::Vcd && width != 352;
    const bool wide = wideAllowed && display == DisplayAspect::SixteenByNine;
    // The pixel aspect is the display aspect times height over width. For 720x480 at 4:3,
    // 1920/2160 reduces by 240 to 8:9. For 720x576 at 16:9, 9216/6480 reduces by 144 to 64:45.
    // int64 keeps the products from overflowing.
    const int64_t num = (wide ? 16 : 4) * static_cast<int64_t>(height);
    const int64_t den = (wide ? 9 : 3) * static_cast<int64_t>(width);
    const int64_t common = std::gcd(num, den);
    return { static_cast<int>(num / common), static_cast<int>(den / common) };
}

std::vector<std::string> EncoderCandidates(std::string_view name, std::string_view extension)
{
    const std::string ext = Lower(extension);
    std::vector<std::string> names;
    // This returns at once, so "h263p" in 3GP has no other candidate.
    if (name == "h263p" && (ext == "3gp" || ext == "3g2"))
        return { "h263" };
    // The fixed-point MP2 encoder writes the same kind of stream for half the core time.
    if (name == "mp2")
        names.emplace_back("mp2fixed");
    names.emplace_back(name);
    if (name == "libfaac" || name == "libfdk_aac" || name == "libvo_aacenc")
        names.emplace_back("aac");
    else if (name == "libamr_nb" || name == "amr_nb") {
        names.emplace_back("libopencore_amrnb");
        names.emplace_back("aac");
    } else if (name == "libxvid" || name == "xvid")
        names.emplace_back("mpeg4");
    else if (name == "libtwolame") {
        names.emplace_back("mp2fixed");
        names.emplace_back("mp2");
    }
    return names;
}

int DvdGopSize(Rational frameRate)
{
    // The comparison is cross-multiplied rather than divided. 30000/1001 gives 30000 > 26026, so
    // 18; 25/1 gives 25 > 26 false, so 15.
    return frameRate.num > 26 * frameRate.den ? 18 : 15;
}

} // namespace slidecaster::encoder
