// Reading, writing and editing output profiles.
#include "output/OutputProfile.h"

#include "model/MarkupDocument.h"
#include "model/MarkupFile.h"
#include "model/MarkupNumber.h"

namespace slidecaster {

namespace {

// Pairs a setting with its element name inside the video or audio group; each table fixes the
// order in which its parameters are both read and written.
struct SettingElement {
    ProfileSetting setting;
    const char* element;
};

// Each table has exactly four entries, the array size the group reader and writer take; "codec"
// and "bitrate" occur in both tables and are told apart by their enclosing group.
constexpr SettingElement kVideo[] = {
    { ProfileSetting::VideoCodec, "codec" },
    { ProfileSetting::VideoSize, "size" },
    { ProfileSetting::VideoBitrate, "bitrate" },
    { ProfileSetting::VideoFrameRate, "framerate" },
};
constexpr SettingElement kAudio[] = {
    { ProfileSetting::AudioCodec, "codec" },
    { ProfileSetting::AudioBitrate, "bitrate" },
    { ProfileSetting::AudioSampleRate, "samplerate" },
    { ProfileSetting::AudioChannel, "channel" },
};

// Reads one parameter element at the document's current level: first its value list, then the
// current value, trusting the stored index only where it names that same text.
bool ReadParameter(MarkupDocument& doc, const char* element, ProfileParameter& parameter, std::string& error)
{
    if (!doc.FindElement(element)) {
        error = std::string("Element ") + element + " not found";
        return false;
    }
    const std::int32_t index = ParseMarkupInt(doc.Attribute("list_index"));
    std::string value = doc.Attribute("value");
    const std::int32_t count = ParseMarkupInt(doc.Attribute("value_list_count"));
    // The parameter is cleared only once its element was found, so a missing element leaves the
    // caller's parameter as it was.
    parameter = {};
    doc.EnterElement();
    // The count is only an upper bound: reading stops at the first missing value.
    for (std::int32_t i = 0; i < count && doc.FindElement("value_list"); ++i)
        parameter.values.push_back({ i, doc.Attribute("value") });
    doc.LeaveElement();
    // valueCount is the number actually read, which can fall below the file's value_list_count.
    parameter.valueCount = static_cast<std::int32_t>(parameter.values.size());
    if (parameter.values.empty()) {
        error = std::string("Parameter ") + element + " has no values";
        return false;
    }

    // The index must designate the value: a hand-edited file may disagree with itself.
    const auto size = static_cast<std::int32_t>(parameter.values.size());
    // A missing value attribute takes the indexed entry, or the first one when the index is out of
    // range.
    if (value.empty())
        value = parameter.values[(index >= 0 && index < size) ? index : 0].value;
    std::int32_t resolved = -1;
    // With list_index 2 naming "25" while value is "29.97", the search sets the index of the first
    // "29.97"; a value found nowhere keeps its text with index -1.
    if (index >= 0 && index < size && parameter.values[index].value == value) {
        resolved = index;
    } else {
        for (const ProfileValue& v : parameter.values) {
            if (v.value == value) {
                resolved = v.index;
                break;
            }
        }
    }
    parameter.current = { resolved, std::move(value) };
    parameter.initial = parameter.current;
    return true;
}

bool ReadGroupOfParameters(MarkupDocument& doc, const char* group, const SettingElement (&settings)[4],
    OutputProfile& profile, std::string& error)
{
    // The group must exist and have children; its parameters are read in table order, and the
    // first failure stops with the group prefixed, e.g. "audio: Element channel not found".
    if (!doc.FindElement(group) || !doc.EnterElement()) {
        error = std::string("Element ") + group + " not found";
        return false;
    }
    for (const SettingElement& s : settings) {
        if (!ReadParameter(doc, s.element, profile.Parameter(s.setting), error)) {
            error = std::string(group) + ": " + error;
            return false;
        }
    }
    doc.LeaveElement();
    return true;
}

// Writes the same attributes ReadParameter reads: value, list_index and value_list_count, then one
// value_list child per entry.
void WriteParameter(MarkupDocument& doc, const char* element, const ProfileParameter& parameter)
{
    doc.AddElement(element);
    doc.SetAttribute("value", parameter.current.value);
    doc.SetAttribute("list_index", FormatMarkupInt(parameter.current.index));
    doc.SetAttribute("value_list_count", FormatMarkupInt(static_cast<std::int64_t>(parameter.values.size())));
    doc.EnterElement();
    for (const ProfileValue& v : parameter.values) {
        doc.AddElement("value_list");
        doc.SetAttribute("value", v.value);
    }
    doc.LeaveElement();
}

} // namespace

ProfileParameter& OutputProfile::Parameter(ProfileSetting setting)
{
    // Reuses the const overload's switch and drops const from its result, since *this is non-const
    // here.
    return const_cast<ProfileParameter&>(static_cast<const OutputProfile&>(*this).Parameter(setting));
}

const ProfileParameter& OutputProfile::Parameter(ProfileSetting setting) const
{
    // AudioChannel, and any value outside the enum, reach the final return of audioChannel, so
    // every path returns a member.
    switch (setting) {
    case ProfileSetting::VideoCodec:
        return videoCodec;
    case ProfileSetting::VideoSize:
        return videoSize;
    case ProfileSetting::VideoBitrate:
        return videoBitrate;
    case ProfileSetting::VideoFrameRate:
        return videoFrameRate;
    case ProfileSetting::AudioCodec:
        return audioCodec;
    case ProfileSetting::AudioBitrate:
        return audioBitrate;
    case ProfileSetting::AudioSampleRate:
        return audioSampleRate;
    case ProfileSetting::AudioChannel:
        break;
    }
    return audioChannel;
}

// Text not among the values selects the last value; an empty list leaves current as it is.
void SetParameterByText(ProfileParameter& parameter, std::string_view text)
{
    if (parameter.values.empty())
        return;
    for (const ProfileValue& v : parameter.values) {
        if (v.value == text) {
            parameter.current = v;
            return;
        }
    }
    parameter.current = parameter.values.back();
}

// An index outside the list, negative included, leaves current as it is.
void SetParameterByIndex(ProfileParameter& parameter, std::int32_t index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < parameter.values.size())
        parameter.current = parameter.values[static_cast<std::size_t>(index)];
}

// Only the exact texts "29.97" and "25" map to a standard; "30" or "29.970" give nothing.
std::optional<TvStandard> TvStandardOfFrameRate(std::string_view frameRate)
{
    if (frameRate == "29.97")
        return TvStandard::Ntsc;
    if (frameRate == "25")
        return TvStandard::Pal;
    return std::nullopt;
}

// values is indexed in ProfileSetting's numeric order, each applied by SetParameterByText's
// matching rule; the result is the standard of the frame rate that ends up current.
std::optional<TvStandard> ApplyAdvancedValues(
    OutputProfile& profile, const std::array<std::string, kProfileSettingCount>& values)
{
    for (std::size_t i = 0; i < kProfileSettingCount; ++i)
        SetParameterByText(profile.Parameter(static_cast<ProfileSetting>(i)), values[i]);
    return TvStandardOfFrameRate(profile.videoFrameRate.current.value);
}

bool ReadOutputProfile(MarkupDocument& doc, OutputProfile& profile, std::string& error)
{
    // The profile is cleared first, so a failed read leaves it partly filled, not as it was before
    // the call.
    profile = {};
    doc.ResetPosition();
    if (!doc.FindElement("output_profile") || !doc.EnterElement()) {
        error = "Element output_profile not found";
        return false;
    }
    if (!doc.FindElement("format")) {
        error = "Element format not found";
        return false;
    }
    profile.format = doc.Attribute("format");
    profile.ext = doc.Attribute("ext");
    profile.shortDescription = doc.Attribute("desc_s");
    profile.longDescription = doc.Attribute("desc_l");
    profile.listIndex = ParseMarkupInt(doc.Attribute("list_index"));
    if (!doc.FindElement("parameters") || !doc.EnterElement()) {
        error = "Element parameters not found";
        return false;
    }
    // Video is read before audio, and a failure in video leaves the audio parameters at their
    // defaults.
    return ReadGroupOfParameters(doc, "video", kVideo, profile, error)
        && ReadGroupOfParameters(doc, "audio", kAudio, profile, error);
}

bool LoadOutputProfile(const std::filesystem::path& path, OutputProfile& profile, std::string& error)
{
    MarkupDocument doc;
    // Load and read errors are both prefixed with the file name, e.g. "profile.xml: Element format
    // not found".
    if (!doc.LoadFile(path, MarkupLengthCheck::RejectShortText)) {
        error = path.filename().string() + ": " + doc.LastError();
        return false;
    }
    if (!ReadOutputProfile(doc, profile, error)) {
        error = path.filename().string() + ": " + error;
        return false;
    }
    return true;
}

std::string OutputProfileText(const OutputProfile& profile)
{
    MarkupDocument doc;
    doc.AddElement("output_profile");
    doc.EnterElement();
    doc.AddElement("format");
    doc.SetAttribute("format", profile.format);
    doc.SetAttribute("ext", profile.ext);
    doc.SetAttribute("desc_s", profile.shortDescription);
    doc.SetAttribute("desc_l", profile.longDescription);
    doc.SetAttribute("list_index", FormatMarkupInt(profile.listIndex));
    doc.AddElement("parameters");
    doc.EnterElement();
    // Builds the layout ReadGroupOfParameters expects: the group element, then its four parameters
    // in table order.
    auto writeGroup = [&](const char* group, const SettingElement(&settings)[4]) {
        doc.AddElement(group);
        doc.EnterElement();
        for (const SettingElement& s : settings)
            WriteParameter(doc, s.element, profile.Parameter(s.setting));
        doc.LeaveElement();
    };
    writeGroup("video", kVideo);
    writeGroup("audio", kAudio);
    return doc.DocumentText();
}

bool SaveOutputProfile(const std::filesystem::path& path, const OutputProfile& profile, std::string& error)
{
    // The whole text is built before WriteFileAtomically is called; on failure its message goes
    // into error.
    return WriteFileAtomically(path, OutputProfileText(profile), &error);
}

} // namespace slidecaster
