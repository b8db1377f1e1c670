// The encoder module's argument texts: bit rates, sample rates, channels, frame rates, containers, codecs.
#include "modules/encoder/EncoderSettings.h"

#include <gtest/gtest.h>

using namespace slidecaster::encoder;

TEST(EncoderSettings, BitRateTexts)
{
    struct Case {
        const char* text;
        // nullopt means ParseBitRate must refuse the text.
        std::optional<int64_t> bits;
    };
    // Accepted forms: a decimal point ("12.2k" is 12200), spaces around the number or before the
    // unit, and the unit tails kb, kbps and kbit/s; a bare number counts as bits. Refused: empty
    // or unit-only text, a sign, zero, a comma decimal, trailing junk such as "64kbx", a lowercase
    // mega ("8m"), a byte unit ("8000kB"), and values too large, from "2000000kb" up to one past
    // the range of int64.
    const Case cases[] = {
        { "8000kb", 8000000 },
        { "224kb", 224000 },
        { "64kb", 64000 },
        { "1150kb", 1150000 },
        { "12.2k", 12200 },
        { "12.2K", 12200 },
        { " 128kb ", 128000 },
        { "128 kb", 128000 },
        { "192kbps", 192000 },
        { "96kbit/s", 96000 },
        { "1.5M", 1500000 },
        { "64000", 64000 },
        { "", std::nullopt },
        { "kb", std::nullopt },
        { "fast", std::nullopt },
        { "-64kb", std::nullopt },
        { "0kb", std::nullopt },
        { "8000kB", std::nullopt },
        { "8m", std::nullopt },
        { "12,2k", std::nullopt },
        { "64kbx", std::nullopt },
        { "2000000kb", std::nullopt },
        { "99999999999999999999kb", std::nullopt },
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE labels a failure with the text under test, because one test body runs every
        // row.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseBitRate(c.text), c.bits);
    }
}

TEST(EncoderSettings, SampleRatesAndChannels)
{
    // Sample rates take the same k multiplier as bit rates ("44.1k" is 44100) and a spaced kHz
    // unit; zero and words are refused.
    EXPECT_EQ(ParseSampleRate("48000"), 48000);
    EXPECT_EQ(ParseSampleRate("8000"), 8000);
    EXPECT_EQ(ParseSampleRate("44.1k"), 44100);
    EXPECT_EQ(ParseSampleRate("48 kHz"), 48000);
    EXPECT_EQ(ParseSampleRate("0"), std::nullopt);
    EXPECT_EQ(ParseSampleRate("stereo"), std::nullopt);

    struct Case {
        const char* text;
        std::optional<int> channels;
    };
    // Channel texts are counts from 1 to 6 or a letter or word: m and Mono give 1, while s,
    // Stereo, j and d give 2; "0", "9", empty text and unknown letters are refused.
    const Case cases[] = { { "1", 1 }, { "2", 2 }, { "6", 6 }, { "m", 1 }, { "Mono", 1 }, { "s", 2 },
        { "Stereo", 2 }, { "j", 2 }, { "d", 2 }, { "", std::nullopt }, { "0", std::nullopt },
        { "9", std::nullopt }, { "x", std::nullopt } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseChannels(c.text), c.channels);
    }
}

TEST(EncoderSettings, FrameRateTexts)
{
    struct Case {
        const char* text;
        std::optional<Rational> rate;
    };
    // Decimal NTSC-style rates map onto exact n*1000/1001 fractions, so "23.98" and "23.976" both
    // give 24000/1001, while "12.5" becomes 25/2. A fraction text is taken as written. Refused:
    // zero, a zero denominator, a comma decimal, a unit tail (which bit rates allow), letters and
    // a rate as high as 1000.
    const Case cases[] = {
        { "25", Rational { 25, 1 } },
        { "30", Rational { 30, 1 } },
        { "15", Rational { 15, 1 } },
        { "29.97", Rational { 30000, 1001 } },
        { "23.976", Rational { 24000, 1001 } },
        { "23.98", Rational { 24000, 1001 } },
        { "59.94", Rational { 60000, 1001 } },
        { "12.5", Rational { 25, 2 } },
        { "30000/1001", Rational { 30000, 1001 } },
        { " 25 ", Rational { 25, 1 } },
        { "", std::nullopt },
        { "0", std::nullopt },
        { "abc", std::nullopt },
        { "29,97", std::nullopt },
        { "1000", std::nullopt },
        { "25/0", std::nullopt },
        { "25fps", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseFrameRate(c.text), c.rate);
    }
    // The GOP length depends on the rate: 15 frames at 25 fps and 18 at 30000/1001.
    EXPECT_EQ(DvdGopSize({ 25, 1 }), 15);
    EXPECT_EQ(DvdGopSize({ 30000, 1001 }), 18);
}

TEST(EncoderSettings, ContainerFromExtensionCodecAndSize)
{
    struct Case {
        const char* path;
        const char* codec;
        int width, height;
        const char* muxer;
        MpegSystem system;
        bool faststart, needsAudio;
    };
    // The muxer follows codec and picture size as well as the extension. An .mpg holding MPEG-2 at
    // 720x576 or 720x480 is dvd, at 480 wide it is svcd, MPEG-1 at 352x240 is vcd, and other
    // MPEG-2 sizes fall back to vob. Only the mp4, mov and 3gp rows set faststart, and only the
    // MPEG system rows need audio. The dot in "/v.d" is not an extension, so the last row gets an
    // empty muxer.
    const Case cases[] = {
        { "/v/a.mpg", "mpeg2video", 720, 576, "dvd", MpegSystem::Dvd, false, true },
        { "/v/a.MPG", "mpeg2video", 720, 480, "dvd", MpegSystem::Dvd, false, true },
        { "/v/a.mpg", "mpeg2video", 480, 576, "svcd", MpegSystem::Svcd, false, true },
        { "/v/a.mpg", "mpeg1video", 352, 240, "vcd", MpegSystem::Vcd, false, true },
        { "/v/a.mpg", "mpeg2video", 1280, 720, "vob", MpegSystem::Vob, false, true },
        { "/v/a.mpeg", "mpeg1video", 640, 480, "mpeg", MpegSystem::Mpeg, false, true },
        { "/v/a.mp4", "h264", 1280, 720, "mp4", MpegSystem::None, true, false },
        { "/v/a.mov", "h264", 640, 480, "mov", MpegSystem::None, true, false },
        { "/v/a.3gp", "h263", 176, 144, "3gp", MpegSystem::None, true, false },
        { "/v/a.avi", "mpeg4", 640, 480, "avi", MpegSystem::None, false, false },
        { "/v/a.flv", "flv1", 320, 240, "flv", MpegSystem::None, false, false },
        { "/v/a.wmv", "wmv2", 320, 240, "asf", MpegSystem::None, false, false },
        { "/v/a.mkv", "h264", 320, 240, "matroska", MpegSystem::None, false, false },
        { "/v.d/noextension", "h264", 320, 240, "", MpegSystem::None, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // LowerExtension runs first, which is why ".MPG" matches like ".mpg".
        const ContainerChoice choice = ChooseContainer(LowerExtension(c.path), c.codec, c.width, c.height);
        EXPECT_EQ(choice.muxer, c.muxer);
        EXPECT_EQ(choice.system, c.system);
        EXPECT_EQ(choice.faststart, c.faststart);
        EXPECT_EQ(choice.needsAudio, c.needsAudio);
    }
}

TEST(EncoderSettings, ModernEquivalentsForMissingEncoders)
{
    using Names = std::vector<std::string>;
    // The requested encoder comes first, then its substitutes in the order they are tried. For
    // h263p in 3gp the list is h263 alone, without the requested name, while in avi h263p stays as
    // it is; mpeg2video has no substitute.
    EXPECT_EQ(EncoderCandidates("libfaac", "mp4"), (Names { "libfaac", "aac" }));
    EXPECT_EQ(EncoderCandidates("libamr_nb", "3gp"), (Names { "libamr_nb", "libopencore_amrnb", "aac" }));
    EXPECT_EQ(EncoderCandidates("libxvid", "avi"), (Names { "libxvid", "mpeg4" }));
    EXPECT_EQ(EncoderCandidates("h263p", "3gp"), (Names { "h263" }));
    EXPECT_EQ(EncoderCandidates("h263p", "avi"), (Names { "h263p" }));
    EXPECT_EQ(EncoderCandidates("mpeg2video", "mpg"), (Names { "mpeg2video" }));
}

TEST(EncoderSettings, ColourTagsBySize)
{
    // Heights of 480 and 240 get the NTSC BT.601 tags and 576 and 288 the PAL ones; 960x540 still
    // gets NTSC BT.601, and 1280x720 and larger take BT.709.
    EXPECT_EQ(ChooseColourTags(720, 480), ColourTags::Bt601Ntsc);
    EXPECT_EQ(ChooseColourTags(352, 240), ColourTags::Bt601Ntsc);
    EXPECT_EQ(ChooseColourTags(640, 480), ColourTags::Bt601Ntsc);
    EXPECT_EQ(ChooseColourTags(720, 576), ColourTags::Bt601Pal);
    EXPECT_EQ(ChooseColourTags(352, 288), ColourTags::Bt601Pal);
    EXPECT_EQ(ChooseColourTags(960, 540), ColourTags::Bt601Ntsc);
    EXPECT_EQ(ChooseColourTags(1280, 720), ColourTags::Bt709);
    EXPECT_EQ(ChooseColourTags(1920, 1080), ColourTags::Bt709);
}

TEST(EncoderSettings, DiscPlayersTakePixelsShapedForTheirPictureShape)
{
    struct Case {
        MpegSystem system;
        int width, height;
        DisplayAspect display;
        Rational pixel;
    };
    // Each row gives the pixel shape a disc system needs for its frame size and display shape. The
    // 16:9 value is the 4:3 one times 4/3: 8/9 becomes 32/27, and 16/15 becomes 64/45. VCD and
    // half-width DVD ignore 16:9 and keep their 4:3 shape. VOB, plain MPEG and non-MPEG output
    // keep square pixels, and so does a zero width.
    const Case cases[] = {
        { MpegSystem::Dvd, 720, 480, DisplayAspect::FourByThree, { 8, 9 } },
        { MpegSystem::Dvd, 720, 480, DisplayAspect::SixteenByNine, { 32, 27 } },
        { MpegSystem::Dvd, 720, 576, DisplayAspect::FourByThree, { 16, 15 } },
        { MpegSystem::Dvd, 720, 576, DisplayAspect::SixteenByNine, { 64, 45 } },
        { MpegSystem::Dvd, 704, 480, DisplayAspect::FourByThree, { 10, 11 } },
        { MpegSystem::Dvd, 352, 240, DisplayAspect::SixteenByNine, { 10, 11 } }, // half width: 4:3 only
        { MpegSystem::Svcd, 480, 480, DisplayAspect::FourByThree, { 4, 3 } },
        { MpegSystem::Svcd, 480, 576, DisplayAspect::SixteenByNine, { 32, 15 } },
        { MpegSystem::Vcd, 352, 288, DisplayAspect::SixteenByNine, { 12, 11 } }, // VCD: 4:3 only
        { MpegSystem::Vob, 720, 480, DisplayAspect::SixteenByNine, { 1, 1 } },
        { MpegSystem::Mpeg, 352, 240, DisplayAspect::FourByThree, { 1, 1 } },
        { MpegSystem::None, 720, 480, DisplayAspect::SixteenByNine, { 1, 1 } },
        { MpegSystem::None, 1280, 720, DisplayAspect::FourByThree, { 1, 1 } },
        { MpegSystem::Dvd, 0, 480, DisplayAspect::FourByThree, { 1, 1 } },
    };
    for (const Case& c : cases) {
        // The trace shows the system as its integer value, followed by the size and display shape.
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.system) << " " << c.width << "x" << c.height
                                          << (c.display == DisplayAspect::SixteenByNine ? " 16:9" : " 4:3"));
        EXPECT_EQ(ChooseSampleAspect(c.system, c.width, c.height, c.display), c.pixel);
    }
}
