// An output profile: container, extension and the eight encoder settings, each with its allowed values.
#pragma once

#include "model/TvStandard.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace slidecaster {

class MarkupDocument;

struct ProfileValue {
    std::int32_t index = 0; // place in the parameter's values; -1 for a value the list does not hold
    std::string value;
};

struct ProfileParameter {
    std::int32_t valueCount = 0; // number of values actually read (never more than the file's count)
    ProfileValue current;
    ProfileValue initial; // current as read from the file
    std::vector<ProfileValue> values;
};

// The eight settings in file and list order.
enum class ProfileSetting {
    VideoCodec,
    VideoSize,
    VideoBitrate,
    VideoFrameRate,
    AudioCodec,
    AudioBitrate,
    AudioSampleRate,
    AudioChannel,
};
inline constexpr std::size_t kProfileSettingCount = 8;

struct OutputProfile {
    ProfileParameter videoCodec; // "codec" inside "video"
    ProfileParameter videoSize; // "size": a frame size name such as "720x480"
    ProfileParameter videoBitrate; // kilobits per second, decimal text
    ProfileParameter videoFrameRate; // decimal text such as "25" or "29.97"
    ProfileParameter audioCodec; // "codec" inside "audio"
    ProfileParameter audioBitrate; // kilobits per second
    ProfileParameter audioSampleRate; // hertz
    ProfileParameter audioChannel; // its first character is the channel count
    std::string format;
    std::string ext; // output file extension
    std::string longDescription; // "desc_l", shown in the profile list
    std::string shortDescription; // "desc_s"
    std::int32_t listIndex = 0; // place in its group

    ProfileParameter& Parameter(ProfileSetting setting);
    const ProfileParameter& Parameter(ProfileSetting setting) const;
};

// current = the first value equal to `text`; when none matches, the last value. A parameter without values
// is left alone.
void SetParameterByText(ProfileParameter& parameter, std::string_view text);
// current = values[index] for 0 <= index < number of values; otherwise nothing changes.
void SetParameterByIndex(ProfileParameter& parameter, std::int32_t index);

// "29.97" means NTSC and "25" PAL; any other text decides nothing.
std::optional<TvStandard> TvStandardOfFrameRate(std::string_view frameRate);

// The profile half of the output page's "Advanced Settings": SetParameterByText on the eight settings in
// order, then the frame-rate rule. The caller applies a returned standard to the project and its pictures.
std::optional<TvStandard> ApplyAdvancedValues(
    OutputProfile& profile, const std::array<std::string, kProfileSettingCount>& values);

// Reads a profile from a parsed document. False with `error` set when an element is missing or a
// parameter has no values (such a profile cannot be used). Counts in the file are only upper bounds.
[[nodiscard]] bool ReadOutputProfile(MarkupDocument& document, OutputProfile& profile, std::string& error);
// Reads a profile file (FF FE UTF-16 accepted; a wide file without its mark is refused).
[[nodiscard]] bool LoadOutputProfile(
    const std::filesystem::path& path, OutputProfile& profile, std::string& error);

// The profile file text: one element per line, CRLF, the current values as "value" and "list_index".
std::string OutputProfileText(const OutputProfile& profile);
// Writes the profile file atomically (temporary file renamed over the old one).
[[nodiscard]] bool SaveOutputProfile(
    const std::filesystem::path& path, const OutputProfile& profile, std::string& error);

} // namespace slidecaster
