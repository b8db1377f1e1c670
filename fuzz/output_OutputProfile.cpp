// libFuzzer target: any bytes as a profile file; a profile that reads must write and read back unchanged.
#include "model/MarkupDocument.h"
#include "output/OutputProfile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace slidecaster;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MarkupDocument doc;
    // Bytes that are not markup at all are outside this target.
    if (!doc.SetDocument(std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    OutputProfile profile;
    std::string error;
    if (!ReadOutputProfile(doc, profile, error)) {
        // A profile that is rejected must say why.
        if (error.empty())
            std::abort();
        return 0;
    }
    for (std::size_t i = 0; i < kProfileSettingCount; ++i) {
        const ProfileParameter& p = profile.Parameter(static_cast<ProfileSetting>(i));
        // Each setting keeps at least one value, and its current index is either -1 or one of
        // those values.
        if (p.values.empty() || p.current.index < -1
            || p.current.index >= static_cast<std::int32_t>(p.values.size()))
            std::abort();
    }
    const std::string text = OutputProfileText(profile);
    MarkupDocument again;
    OutputProfile back;
    // The written text must read back and then write the same text again; the input itself need
    // not match it.
    if (!again.SetDocument(text) || !ReadOutputProfile(again, back, error) || OutputProfileText(back) != text)
        std::abort();
    return 0;
}
