// Writing and reading transition settings as "TRANSITION_EFFECT_SETTING" elements of markup files.
#include "model/TransitionStorage.h"

#include "model/MarkupNumber.h"

#include <string>

namespace slidecaster {
namespace {

// The element name that SaveTransition writes and ReadTransition searches for, so the two always
// match.
constexpr std::string_view kSettingElement = "TRANSITION_EFFECT_SETTING";

// Maps a NAME attribute back to a kind by comparing it with each listed kind's nameAttribute. It
// returns -1 when nothing matches; the caller passes that to FindTransitionKindInfo and reports
// UnknownName when no info comes back.
int KindOfNameAttribute(std::string_view name)
{
    // The order names are compared in; the first exact match wins.
    static constexpr TransitionKind kOrder[] = {
        TransitionKind::Alpha,
        TransitionKind::Accordion,
        TransitionKind::Blinds,
        TransitionKind::Circle,
        TransitionKind::CubeFly,
        TransitionKind::Door,
        TransitionKind::Flip,
        TransitionKind::Fly,
        TransitionKind::Polygon,
        TransitionKind::RotateIn,
        TransitionKind::Shutter,
        TransitionKind::Spin,
        TransitionKind::Twist,
        TransitionKind::Wipe,
        TransitionKind::Zoom,
        TransitionKind::Sweep,
        TransitionKind::DiagonalSweep,
        TransitionKind::Clock,
        TransitionKind::Random,
    };
    for (TransitionKind kind : kOrder) {
        const TransitionKindInfo* info = FindTransitionKindInfo(static_cast<int>(kind));
        if (info && info->nameAttribute == name)
            return static_cast<int>(kind);
    }
    return -1;
}

// Parses the text of the element under the cursor with ParseMarkupInt, so the caller must first
// move the cursor onto the parameter or field element.
int ReadNumber(const MarkupDocument& document)
{
    return ParseMarkupInt(document.ElementText());
}

} // namespace

void SaveTransition(MarkupDocument& document, const TransitionSettings& settings)
{
    // A kind with no info writes nothing and leaves the document as it was.
    const TransitionKindInfo* info = FindTransitionKindInfo(settings.kind);
    if (!info)
        return;
    document.AddElement(kSettingElement);
    document.SetAttribute("NAME", info->nameAttribute);
    // A kind without parameters is stored as a bare element that carries only NAME.
    if (info->paramCount == 0)
        return;
    // The children go inside the setting element, and the LeaveElement at the end brings the
    // cursor back to that element.
    document.EnterElement();
    if (info->paramCount == 1) {
        document.AddElement(info->paramElement, FormatMarkupInt(settings.param));
    } else {
        // A boolean second field is written as 0 or 1, so a param2 of 5 is stored as "1".
        const int second = info->secondIsBoolean ? (settings.param2 != 0 ? 1 : 0) : settings.param2;
        document.AddElement(info->paramElement);
        document.AddChildElement(info->firstElement, FormatMarkupInt(settings.param));
        document.AddChildElement(info->secondElement, FormatMarkupInt(second));
    }
    document.LeaveElement();
}

TransitionReadResult ReadTransitionAtCursor(MarkupDocument& document)
{
    TransitionReadResult result;
    const int kind = KindOfNameAttribute(document.Attribute("NAME"));
    const TransitionKindInfo* info = FindTransitionKindInfo(kind);
    if (!info) {
        result.status = TransitionReadStatus::UnknownName;
        return result;
    }
    std::unique_ptr<TransitionSettings> settings = NewTransition(kind);
    if (info->paramCount == 0) {
        result.status = TransitionReadStatus::Ok;
        result.settings = std::move(settings);
        return result;
    }

    // This status is set before descending so that every early return below reports the missing
    // element. Only a complete read replaces it with Ok.
    result.status = TransitionReadStatus::MissingElement;
    // A setting element without children cannot hold the parameters this kind needs.
    if (!document.EnterElement())
        return result;
    bool found = document.FindElement(info->paramElement);
    if (found && info->paramCount == 1) {
        settings->param = ReadNumber(document);
    } else if (found) {
        document.EnterElement();
        int first = 0;
        int second = 0;
        // The second field is searched after the first, so fields in the other order do not read.
        found = document.FindElement(info->firstElement);
        if (found) {
            first = ReadNumber(document);
            found = document.FindElement(info->secondElement);
            if (found)
                second = ReadNumber(document);
        }
        document.LeaveElement();
        if (info->secondIsBoolean)
            second = second != 0 ? 1 : 0;
        // SetParams runs even when a field was missing, but found is then false and the settings
        // are dropped below.
        settings->SetParams(first, second);
    }
    // Returns from the children to the setting element, whether or not the parameter element was
    // found.
    document.LeaveElement();
    if (!found)
        return result;
    result.status = TransitionReadStatus::Ok;
    result.settings = std::move(settings);
    return result;
}

bool ReadTransition(MarkupDocument& document, std::unique_ptr<TransitionSettings>& slot)
{
    if (!document.FindElement(kSettingElement))
        return false;
    TransitionReadResult read = ReadTransitionAtCursor(document);
    switch (read.status) {
    case TransitionReadStatus::Ok:
        if (read.settings->kind == static_cast<int>(TransitionKind::Random))
            slot = CopyTransition(*read.settings);
        else
            slot = std::move(read.settings);
        return true;
    // An unknown NAME still fills the slot, with a default Alpha, and counts as a successful read.
    case TransitionReadStatus::UnknownName:
        slot = NewTransition(TransitionKind::Alpha);
        return true;
    case TransitionReadStatus::NotFound:
    case TransitionReadStatus::MissingElement:
        break;
    }
    return false;
}

} // namespace slidecaster
