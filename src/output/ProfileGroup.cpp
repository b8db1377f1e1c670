// Loading the profile groups: the group file, then each group folder, profiles ordered by list index.
#include "output/ProfileGroup.h"

#include "model/MarkupDocument.h"
#include "model/MarkupNumber.h"

#include <algorithm>
#include <system_error>

namespace slidecaster {

namespace {

// Only a name whose last dot is followed by exactly three characters matching x, m, l in any ASCII
// case counts: "a.XML" does, "a.xmlx" and "a.xm" do not.
bool IsProfileFile(const std::filesystem::path& path)
{
    const std::string name = path.filename().string();
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.size() - dot != 4)
        return false;
    auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); };
    return lower(name[dot + 1]) == 'x' && lower(name[dot + 2]) == 'm' && lower(name[dot + 3]) == 'l';
}

// Reads every profile of a group folder; false when none is usable.
bool ScanGroupFolder(ProfileGroup& group, std::vector<std::string>& problems)
{
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // An iteration error ends the loop and is reported below; an entry whose type cannot be read
    // counts as not a regular file and is skipped.
    for (std::filesystem::directory_iterator it(group.folderPath, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError) && IsProfileFile(it->path()))
            files.push_back(it->path());
    }
    if (ec) {
        problems.push_back(
            "Cannot read the profile folder " + group.folderPath.string() + ": " + ec.message());
        return false;
    }
    // A fixed order for profiles that share a list index, whatever the file system returns.
    std::sort(files.begin(), files.end());

    std::vector<OutputProfile> read;
    for (const auto& file : files) {
        OutputProfile profile;
        std::string error;
        // A profile that fails to load is only recorded, and reading continues with the next file.
        if (LoadOutputProfile(file, profile, error))
            read.push_back(std::move(profile));
        else
            problems.push_back("Profile skipped: " + group.folderPath.filename().string() + "/" + error);
    }
    if (read.empty()) {
        problems.push_back("No usable profile in " + group.folderPath.string());
        return false;
    }
    // Profile a takes place a; indexes outside 0..n-1 are dropped; equal indexes keep their reading order.
    const auto n = static_cast<std::int32_t>(read.size());
    for (const OutputProfile& p : read) {
        if (p.listIndex < 0 || p.listIndex >= n)
            problems.push_back("Profile dropped, its list index is out of range: " + p.shortDescription);
    }
    std::erase_if(read, [n](const OutputProfile& p) { return p.listIndex < 0 || p.listIndex >= n; });
    std::stable_sort(read.begin(), read.end(),
        [](const OutputProfile& a, const OutputProfile& b) { return a.listIndex < b.listIndex; });
    group.profiles = std::move(read);
    // When every index was out of range the group ends empty and false is returned, with only the
    // "dropped" lines as its problems.
    return !group.profiles.empty();
}

} // namespace

std::filesystem::path ProfileRoot(const std::filesystem::path& baseFolder)
{
    return baseFolder / "profile" / "avoutput";
}

std::filesystem::path ProfileGroupFile(const std::filesystem::path& baseFolder)
{
    return ProfileRoot(baseFolder) / "profile_group.xml";
}

bool ProfileGroupSet::LoadProfileGroups(const std::filesystem::path& baseFolder)
{
    // Each load starts from nothing, with the first group current.
    groups_.clear();
    problems_.clear();
    currentGroup_ = 0;

    MarkupDocument doc;
    if (!doc.LoadFile(ProfileGroupFile(baseFolder), MarkupLengthCheck::RejectShortText)) {
        problems_.push_back("Profile groups: " + doc.LastError());
        return false;
    }
    if (!doc.FindElement("av_output_profile_group")) {
        problems_.push_back("Profile groups: element av_output_profile_group not found");
        return false;
    }
    // The count bounds the loop, so a count of zero reads no group and the load ends false, as
    // there is then no current profile.
    const std::int32_t count = ParseMarkupInt(doc.Attribute("count"));
    doc.EnterElement();
    // The count is an upper bound: reading stops at the first element that is not a group.
    std::int32_t read = 0;
    for (; read < count; ++read) {
        // The loop also stops at the first element that is not named "group", and the shortfall is
        // reported below.
        if (!doc.FindElement() || doc.TagName() != "group")
            break;
        ProfileGroup group;
        group.id = ParseMarkupInt(doc.Attribute("id"));
        group.description = doc.Attribute("desc");
        // The folder attribute is taken relative to the profile root.
        group.folderPath = ProfileRoot(baseFolder) / doc.Attribute("folder");
        // A group without usable profiles ends the whole load without being counted, so "read"
        // tells how many groups were kept.
        if (!ScanGroupFolder(group, problems_))
            break;
        groups_.push_back(std::move(group));
    }
    if (read < count)
        problems_.push_back(
            "Profile groups: " + std::to_string(read) + " of " + std::to_string(count) + " read");
    // Success needs every announced group and a valid current profile: by default the first
    // group's profile at index 0.
    return read == count && CurrentProfile() != nullptr;
}

const ProfileGroup* ProfileGroupSet::CurrentGroup() const
{
    if (currentGroup_ < 0 || static_cast<std::size_t>(currentGroup_) >= groups_.size())
        return nullptr;
    return &groups_[static_cast<std::size_t>(currentGroup_)];
}

const OutputProfile* ProfileGroupSet::CurrentProfile() const
{
    const ProfileGroup* group = CurrentGroup();
    if (!group || group->currentIndex < 0
        || static_cast<std::size_t>(group->currentIndex) >= group->profiles.size())
        return nullptr;
    return &group->profiles[static_cast<std::size_t>(group->currentIndex)];
}

OutputProfile* ProfileGroupSet::CurrentProfile()
{
    // The non-const version reuses the const lookup; casting the constness away is valid because
    // the set itself is not const here.
    return const_cast<OutputProfile*>(static_cast<const ProfileGroupSet&>(*this).CurrentProfile());
}

void ProfileGroupSet::SetCurrentProfile(std::int32_t index)
{
    // The index itself is stored unchecked; an out-of-range value makes CurrentProfile return null
    // until a valid index is stored.
    if (currentGroup_ >= 0 && static_cast<std::size_t>(currentGroup_) < groups_.size())
        groups_[static_cast<std::size_t>(currentGroup_)].currentIndex = index;
}

} // namespace slidecaster
