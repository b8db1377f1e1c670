// Tests of the output profiles: loading groups and damaged files, editing values, the shipped set, frame
// sizes.
#include "output/OutputProfile.h"

#include "model/MarkupDocument.h"
#include "output/ProfileGroup.h"
#include "output/ResolutionTable.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace slidecaster;
namespace fs = std::filesystem;
using slidecaster::testing::ReadAll;
using slidecaster::testing::TempFolder;

namespace {

void WriteAll(const fs::path& path, std::string_view bytes)
{
    // Parent folders are created first, so any nested path can be written. Truncation replaces an
    // earlier file of the same name.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Utf16(std::string_view ascii)
{
    // Starts with the FF FE byte-order mark of UTF-16 little-endian. A zero byte after each
    // character is right only for ASCII input.
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

// A small profile file; `countOverride` replaces every value_list_count.
std::string ProfileXml(int listIndex, const std::string& name, const std::string& countOverride = "")
{
    // Each parameter lists two values, its own and "other", with list_index 0 pointing at its own.
    // The override replaces only the declared count, never the values written.
    auto parameter = [&](const char* element, const char* value) {
        const std::string count = countOverride.empty() ? "2" : countOverride;
        return std::string("<") + element + " value=\"" + value + "\" list_index=\"0\" value_list_count=\""
            + count + "\"><value_list value=\"" + value + "\"/><value_list value=\"other\"/></" + element
            + ">";
    };
    // The format's list_index places the profile within its group, whatever the file's name.
    return "<?xml version=\"1.0\"?><output_profile><format format=\"mp4\" ext=\"mp4\" desc_s=\"" + name
        + "\" desc_l=\"" + name + " long\" list_index=\"" + std::to_string(listIndex)
        + "\"/><parameters><video>" + parameter("codec", "libx264") + parameter("size", "640x480")
        + parameter("bitrate", "1500") + parameter("framerate", "25") + "</video><audio>"
        + parameter("codec", "aac") + parameter("bitrate", "128") + parameter("samplerate", "44100")
        + parameter("channel", "2 (stereo)") + "</audio></parameters></output_profile>";
}

void WriteGroupFile(const fs::path& base, int count, const std::string& groups)
{
    // The count attribute is written as given, so a test can make it disagree with the groups that
    // follow.
    WriteAll(ProfileGroupFile(base),
        "<av_output_profile_group count=\"" + std::to_string(count) + "\">" + groups
            + "</av_output_profile_group>");
}

std::vector<std::string> ShortNames(const ProfileGroup& group)
{
    std::vector<std::string> names;
    for (const auto& p : group.profiles)
        names.push_back(p.shortDescription);
    return names;
}

// The build's program folder, where the build lays the shipped profiles.
fs::path ProgramFolder()
{
#ifdef SLIDECASTER_PROGRAM_DIR
    // The compile-time folder wins. Otherwise the environment variable is used, and an empty path
    // means neither is set.
    return fs::path(SLIDECASTER_PROGRAM_DIR);
#else
    const char* dir = std::getenv("SLIDECASTER_PROGRAM_DIR");
    return dir ? fs::path(dir) : fs::path();
#endif
}

} // namespace

TEST(OutputProfile, GroupFolderIsReadInListOrder)
{
    TempFolder base;
    const fs::path folder = ProfileRoot(base.path()) / "g";
    WriteGroupFile(base.path(), 1, "<group id=\"7\" desc=\"Mine\" folder=\"g\"/>");
    // List indexes run opposite to the file names' alphabetical order, so the expected order
    // proves the index decides.
    WriteAll(folder / "z_first.xml", ProfileXml(0, "first"));
    WriteAll(folder / "a_second.xml", ProfileXml(1, "second"));
    WriteAll(folder / "m_third.XML", ProfileXml(2, "third")); // capital extension
    WriteAll(folder / "wide.xml", Utf16(ProfileXml(3, "wide")));
    WriteAll(folder / "b_dropped.xml", ProfileXml(5, "dropped")); // five read: 5 is out of range
    WriteAll(folder / "notes.txt", ProfileXml(0, "text file"));
    WriteAll(folder / "xml", ProfileXml(0, "no extension"));
    // A directory named like a profile must be passed over.
    fs::create_directories(folder / "sub.xml");

    ProfileGroupSet set;
    ASSERT_TRUE(set.LoadProfileGroups(base.path()));
    ASSERT_EQ(set.Groups().size(), 1u);
    const ProfileGroup& group = set.Groups()[0];
    EXPECT_EQ(group.id, 7);
    EXPECT_EQ(group.description, "Mine");
    EXPECT_EQ(ShortNames(group), (std::vector<std::string> { "first", "second", "third", "wide" }));
    // Five files are read and four kept. The .txt file, the file named just "xml" and the
    // directory are not counted as problems.
    EXPECT_EQ(set.Problems().size(), 1u); // the dropped one

    // The UTF-16 profile reads like its single-byte twin.
    OutputProfile twin;
    std::string error;
    WriteAll(base.path() / "twin.xml", ProfileXml(3, "wide"));
    ASSERT_TRUE(LoadOutputProfile(base.path() / "twin.xml", twin, error)) << error;
    // The UTF-16 file must load into the same profile as its single-byte copy, compared through
    // the profile's text form.
    EXPECT_EQ(OutputProfileText(group.profiles[3]), OutputProfileText(twin));

    // After loading, the first profile of the first group is current.
    ASSERT_NE(set.CurrentProfile(), nullptr);
    EXPECT_EQ(set.CurrentProfile()->shortDescription, "first");
    set.SetCurrentProfile(2);
    EXPECT_EQ(set.CurrentProfile()->shortDescription, "third");
    // With four profiles, 4 is one past the end. Both it and -1 leave no current profile rather
    // than keeping the old one.
    set.SetCurrentProfile(4);
    EXPECT_EQ(set.CurrentProfile(), nullptr);
    set.SetCurrentProfile(-1);
    EXPECT_EQ(set.CurrentProfile(), nullptr);
}

TEST(OutputProfile, DamagedFilesAreNeverTrusted)
{
    const struct {
        const char* name;
        std::string count; // value_list_count of every parameter
        bool usable;
        std::size_t values; // values per parameter when usable
    } cases[] = {
        { "count as written", "2", true, 2 },
        { "count far beyond the values", "2000000000", true, 2 },
        { "count below the values", "1", true, 1 },
        { "negative count", "-3", false, 0 },
        { "count that is no number", "many", false, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MarkupDocument doc;
        ASSERT_TRUE(doc.SetDocument(ProfileXml(0, "p", c.count)));
        OutputProfile profile;
        std::string error;
        EXPECT_EQ(ReadOutputProfile(doc, profile, error), c.usable) << error;
        if (c.usable) {
            EXPECT_EQ(profile.audioChannel.values.size(), c.values);
            EXPECT_EQ(profile.audioChannel.valueCount, static_cast<std::int32_t>(c.values));
            EXPECT_EQ(profile.audioChannel.current.value, "2 (stereo)");
        } else {
            // A negative or non-numeric count leaves no usable values and is refused with this
            // wording.
            EXPECT_NE(error.find("has no values"), std::string::npos) << error;
        }
    }

    // A value the list does not hold is kept but marked; an index that disagrees with the value yields to it.
    MarkupDocument doc;
    std::string text = ProfileXml(0, "p");
    auto replaceFirst = [&text](const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
    };
    // 9999 is not in the list, so it is kept with index -1. "other" with list_index 0 is found at
    // position 1, and that position replaces the written index.
    replaceFirst("value=\"1500\" list_index=\"0\"", "value=\"9999\" list_index=\"0\"");
    replaceFirst("value=\"25\" list_index=\"0\"", "value=\"other\" list_index=\"0\"");
    ASSERT_TRUE(doc.SetDocument(text));
    OutputProfile profile;
    std::string error;
    ASSERT_TRUE(ReadOutputProfile(doc, profile, error)) << error;
    EXPECT_EQ(profile.videoBitrate.current.value, "9999");
    EXPECT_EQ(profile.videoBitrate.current.index, -1);
    EXPECT_EQ(profile.videoFrameRate.current.index, 1);

    // Missing elements: each a clear refusal.
    for (const std::string element : { "format", "parameters", "audio", "samplerate" }) {
        SCOPED_TRACE(element);
        std::string broken = ProfileXml(0, "p");
        // Every occurrence gets an X for its first letter, including attribute names such as
        // format="mp4". Searching on from at + 2 moves past the changed letter.
        for (std::size_t at = broken.find(element); at != std::string::npos;
             at = broken.find(element, at + 2))
            broken[at] = 'X'; // renames the element wherever it stands
        MarkupDocument d;
        OutputProfile p;
        ASSERT_TRUE(d.SetDocument(broken)) << d.LastError();
        EXPECT_FALSE(ReadOutputProfile(d, p, error));
        EXPECT_NE(error.find("not found"), std::string::npos) << error;
    }
}

TEST(OutputProfile, GroupLoadingFailures)
{
    {
        SCOPED_TRACE("no group file");
        TempFolder base;
        ProfileGroupSet set;
        EXPECT_FALSE(set.LoadProfileGroups(base.path()));
        EXPECT_EQ(set.CurrentProfile(), nullptr);
        EXPECT_FALSE(set.Problems().empty());
    }
    {
        SCOPED_TRACE("a damaged profile is skipped, the count announces more groups than there are");
        TempFolder base;
        WriteGroupFile(base.path(), 3,
            "<group id=\"0\" desc=\"a\" folder=\"a\"/><other/><group id=\"1\" folder=\"b\"/>");
        WriteAll(ProfileRoot(base.path()) / "a" / "good.xml", ProfileXml(0, "good"));
        // The first 150 characters cut the XML off partway, so the file cannot be parsed. The
        // empty file beside it is the other damaged case.
        WriteAll(ProfileRoot(base.path()) / "a" / "truncated.xml", ProfileXml(1, "bad").substr(0, 150));
        WriteAll(ProfileRoot(base.path()) / "a" / "empty.xml", "");
        ProfileGroupSet set;
        EXPECT_FALSE(set.LoadProfileGroups(base.path()));
        // Loading stops with failure but keeps the group already read, and that group's first
        // profile becomes current.
        ASSERT_EQ(set.Groups().size(), 1u); // the groups read so far stay
        EXPECT_EQ(ShortNames(set.Groups()[0]), std::vector<std::string> { "good" });
        ASSERT_NE(set.CurrentProfile(), nullptr);
        EXPECT_EQ(set.Problems().size(), 3u);
    }
    {
        SCOPED_TRACE("a group without usable profiles ends the loading");
        TempFolder base;
        // The empty group comes first and ends the loading there, so the usable "full" group after
        // it is never read.
        WriteGroupFile(base.path(), 2, "<group id=\"0\" folder=\"empty\"/><group id=\"1\" folder=\"full\"/>");
        fs::create_directories(ProfileRoot(base.path()) / "empty");
        WriteAll(ProfileRoot(base.path()) / "full" / "p.xml", ProfileXml(0, "p"));
        ProfileGroupSet set;
        EXPECT_FALSE(set.LoadProfileGroups(base.path()));
        EXPECT_TRUE(set.Groups().empty());
        EXPECT_EQ(set.CurrentProfile(), nullptr);
    }
    {
        SCOPED_TRACE("a wide group file without its mark");
        TempFolder base;
        WriteGroupFile(base.path(), 1, "<group id=\"0\" folder=\"g\"/>");
        WriteAll(ProfileRoot(base.path()) / "g" / "p.xml", ProfileXml(0, "p"));
        // Rewrites the group file as UTF-16 but drops its first two bytes, the FF FE mark. Without
        // the mark it is refused.
        WriteAll(ProfileGroupFile(base.path()), Utf16(ReadAll(ProfileGroupFile(base.path()))).substr(2));
        ProfileGroupSet set;
        EXPECT_FALSE(set.LoadProfileGroups(base.path()));
    }
}

TEST(OutputProfile, SettingValues)
{
    ProfileParameter p;
    p.values = { { 0, "29.97" }, { 1, "25" }, { 2, "15" } };
    p.current = p.values[0];
    // The text matches position 1, so the index becomes 1.
    SetParameterByText(p, "25");
    EXPECT_EQ(p.current.index, 1);
    SetParameterByText(p, "30");
    // Text found nowhere in the list falls back to the last value.
    EXPECT_EQ(p.current.value, "15"); // no match: the last value
    SetParameterByIndex(p, 0);
    EXPECT_EQ(p.current.value, "29.97");
    // Index 3 is past the three values, so the current value stays as it was.
    SetParameterByIndex(p, 3);
    EXPECT_EQ(p.current.value, "29.97");
    ProfileParameter none;
    // With no values at all, the current value stays empty.
    SetParameterByText(none, "x");
    EXPECT_EQ(none.current.value, "");

    // The match is on the exact text, so "25.0" is not PAL and 15 belongs to neither standard.
    EXPECT_EQ(TvStandardOfFrameRate("29.97"), TvStandard::Ntsc);
    EXPECT_EQ(TvStandardOfFrameRate("25"), TvStandard::Pal);
    EXPECT_EQ(TvStandardOfFrameRate("15"), std::nullopt);
    EXPECT_EQ(TvStandardOfFrameRate("25.0"), std::nullopt);

    MarkupDocument doc;
    ASSERT_TRUE(doc.SetDocument(ProfileXml(0, "p")));
    OutputProfile profile;
    std::string error;
    ASSERT_TRUE(ReadOutputProfile(doc, profile, error));
    // Values come in setting order: video codec, size, bitrate, frame rate, then audio codec,
    // bitrate, sample rate, channel. The frame rate "other" is neither 29.97 nor 25, so no TV
    // standard results.
    const auto standard = ApplyAdvancedValues(
        profile, { "other", "640x480", "other", "other", "aac", "128", "44100", "nonsense" });
    EXPECT_EQ(standard, std::nullopt);
    EXPECT_EQ(profile.videoCodec.current.value, "other");
    // "nonsense" is not in the channel list, so the last value is taken. The initial value keeps
    // what the file held.
    EXPECT_EQ(profile.audioChannel.current.value, "other"); // the last value
    EXPECT_EQ(profile.audioChannel.initial.value, "2 (stereo)");
}

TEST(OutputProfile, ShippedProfilesAreLaidIntoTheProgramFolder)
{
    const fs::path program = ProgramFolder();
    ASSERT_FALSE(program.empty()) << "the program folder is not known";
    ProfileGroupSet set;
    ASSERT_TRUE(set.LoadProfileGroups(program)) << (set.Problems().empty() ? "" : set.Problems()[0]);
    EXPECT_TRUE(set.Problems().empty());
    const ProfileGroup& group = set.Groups().at(0);
    const std::vector<std::string> expected = { "DVD NTSC", "DVD PAL", "VCD NTSC", "VCD PAL", "SVCD NTSC",
        "SVCD PAL", "MPEG-4 AVI", "H.264 MP4 640x480", "H.264 MP4 960x540", "H.264 MP4 720p 29.97",
        "H.264 MP4 720p 25", "H.264 MP4 1080p 29.97", "H.264 MP4 1080p 25", "FLV", "3GP", "WMV",
        "H.264 MP4 1080p 50", "H.264 MP4 1080p 60", "H.264 MP4 4K 25", "H.264 MP4 4K 30",
        "H.264 MP4 vertical 1080x1920", "H.264 MP4 vertical 720x1280", "H.264 MP4 square 1080x1080" };
    // Shipped profiles are listed in this order. Indexes used below, such as 12 and 14, depend on
    // it.
    EXPECT_EQ(ShortNames(group), expected);

    auto current = [](const OutputProfile& p) {
        std::vector<std::string> v;
        // Walks the settings by index through Parameter, then appends the extension, giving nine
        // strings in setting order.
        for (std::size_t i = 0; i < kProfileSettingCount; ++i)
            v.push_back(p.Parameter(static_cast<ProfileSetting>(i)).current.value);
        v.push_back(p.ext);
        return v;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(current(group.profiles[0]),
        (V { "mpeg2video", "720x480", "8000", "29.97", "mp2", "224", "48000", "2 (stereo)", "mpg" }));
    EXPECT_EQ(current(group.profiles[1]),
        (V { "mpeg2video", "720x576", "8000", "25", "mp2", "224", "48000", "2 (stereo)", "mpg" }));
    EXPECT_EQ(current(group.profiles[2]),
        (V { "mpeg1video", "352x240", "1150", "29.97", "mp2", "224", "44100", "2 (stereo)", "mpg" }));
    EXPECT_EQ(current(group.profiles[3]),
        (V { "mpeg1video", "352x288", "1150", "25", "mp2", "224", "44100", "2 (stereo)", "mpg" }));
    EXPECT_EQ(current(group.profiles[12])[1], "1920x1080");
    EXPECT_EQ(current(group.profiles[12])[3], "25");
    EXPECT_EQ(current(group.profiles[14])[0], "h263");
    EXPECT_EQ(current(group.profiles[14])[1], "176x144");
    EXPECT_EQ(current(group.profiles[14])[4], "aac");

    for (const OutputProfile& p : group.profiles) {
        SCOPED_TRACE(p.shortDescription);
        for (std::size_t i = 0; i < kProfileSettingCount; ++i) {
            const ProfileParameter& parameter = p.Parameter(static_cast<ProfileSetting>(i));
            // Every shipped parameter's index must point at the entry holding its current value.
            ASSERT_GE(parameter.current.index, 0);
            EXPECT_EQ(parameter.values.at(static_cast<std::size_t>(parameter.current.index)).value,
                parameter.current.value);
        }
        // Every size offered in any shipped list must be a row of the resolution table.
        for (const ProfileValue& size : p.videoSize.values)
            EXPECT_NE(FindFrameSize(size.value), nullptr) << size.value;
    }

    // Save, load, save: the writer reproduces the shipped files byte for byte.
    TempFolder temp;
    // The first save must reproduce the shipped file. The second load and save shows that reading
    // a written file loses nothing.
    for (const auto& entry : fs::directory_iterator(group.folderPath)) {
        SCOPED_TRACE(entry.path().filename().string());
        OutputProfile profile;
        std::string error;
        ASSERT_TRUE(LoadOutputProfile(entry.path(), profile, error)) << error;
        const fs::path copy = temp.path() / entry.path().filename();
        ASSERT_TRUE(SaveOutputProfile(copy, profile, error)) << error;
        EXPECT_EQ(ReadAll(copy), ReadAll(entry.path()));
        OutputProfile again;
        ASSERT_TRUE(LoadOutputProfile(copy, again, error)) << error;
        ASSERT_TRUE(SaveOutputProfile(copy, again, error)) << error;
        EXPECT_EQ(ReadAll(copy), ReadAll(entry.path()));
    }
}

TEST(ResolutionTable, RowsInOrderAndLookups)
{
    const auto rows = ResolutionTable();
    ASSERT_EQ(rows.size(), 29u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        // Each row's id equals its position, and its name is exactly width × height.
        EXPECT_EQ(rows[i].id, static_cast<std::int32_t>(i));
        EXPECT_EQ(rows[i].name, std::to_string(rows[i].width) + "x" + std::to_string(rows[i].height));
        // Even sizes allow the halved chroma planes, since ConvertToI420 refuses odd widths.
        EXPECT_EQ(rows[i].width % 2, 0);
        EXPECT_EQ(rows[i].height % 2, 0);
    }
    EXPECT_EQ(rows[22].name, "160x112");
    EXPECT_EQ(rows[23].name, "1280x720");
    EXPECT_EQ(rows[24].name, "1920x1080");
    EXPECT_EQ(rows[25].name, "3840x2160");
    EXPECT_EQ(rows[26].name, "1080x1920");
    EXPECT_EQ(rows[27].name, "720x1280");
    EXPECT_EQ(rows[28].name, "1080x1080");
    // The lookup returns the first row whose name matches, so the duplicate in row 21 never wins
    // over row 8.
    EXPECT_EQ(FindFrameSize("320x240")->id, 8); // row 21 repeats the name and never matches first
    EXPECT_EQ(FindFrameSize("720x576")->height, 576);
    EXPECT_EQ(FindFrameSize("1920x1080")->width, 1920);
    EXPECT_EQ(FindFrameSize("1000x1000"), nullptr);
    // The name match is case-sensitive: a capital X finds nothing, and neither does empty text.
    EXPECT_EQ(FindFrameSize("720X480"), nullptr);
    EXPECT_EQ(FindFrameSize(""), nullptr);
}
