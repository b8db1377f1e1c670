// Output profiles built in code for the output tests: one value per parameter.
#pragma once

#include "output/OutputProfile.h"

#include <string>

namespace slidecaster::testing {

// The current value is also the single entry of values, with valueCount set to 1, so nothing in
// the profile offers a second choice.
inline ProfileParameter OnlyValue(const std::string& text)
{
    ProfileParameter parameter;
    parameter.current.value = text;
    parameter.values.push_back(parameter.current);
    parameter.valueCount = 1;
    return parameter;
}

// Each text argument becomes a one-value parameter. Audio bitrate is fixed at 192 and channels at
// 2, ext is stored as given (the tests pass "mpg", without a dot), and shortDescription is left
// empty.
inline OutputProfile MakeProfile(const std::string& videoCodec, const std::string& size,
    const std::string& rate, const std::string& videoBitrate, const std::string& audioCodec,
    const std::string& sampleRate, const std::string& ext)
{
    OutputProfile profile;
    profile.videoCodec = OnlyValue(videoCodec);
    profile.videoSize = OnlyValue(size);
    profile.videoBitrate = OnlyValue(videoBitrate);
    profile.videoFrameRate = OnlyValue(rate);
    profile.audioCodec = OnlyValue(audioCodec);
    profile.audioBitrate = OnlyValue("192");
    profile.audioSampleRate = OnlyValue(sampleRate);
    profile.audioChannel = OnlyValue("2");
    profile.ext = ext;
    return profile;
}

} // namespace slidecaster::testing
