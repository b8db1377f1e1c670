// The parameters of each transition kind as a user chooses them: captions, offered values and ranges,
// shared by the settings dialogs and the command line.
#pragma once

#include "model/TransitionSettings.h"

#include <span>
#include <string>
#include <string_view>

namespace slidecaster {

// One radio button: the value it stores and its caption.
struct TransitionParamChoice {
    int value;
    std::string_view caption;
};

// How a field is chosen: among captioned values (radio buttons) or from a list of whole numbers.
enum class TransitionParamControl { Choice, Count };

// One parameter slot of a kind.
struct TransitionParamField {
    std::string_view label; // "Direction", "Soft edge"; names the group of controls
    TransitionParamControl control;
    std::span<const TransitionParamChoice> choices; // in the order shown; empty for a Count
    int minimum; // the smallest value offered
    int maximum; // the largest value offered
    bool boolean; // stored as 0 or 1, any non-zero value meaning 1 (Clock's soft edge, Wipe's push)
};

// The fields of a kind, in slot order: one or two for the concrete kinds, none for Random or an unknown kind.
std::span<const TransitionParamField> TransitionParamFields(int kind);

// True when the dialog of the kind offers `value` for the field.
bool IsOfferedValue(const TransitionParamField& field, int value);
// The offered value closest to `value`: non-zero is 1 for a boolean field, others are clamped to the range.
int NearestOfferedValue(const TransitionParamField& field, int value);

// Both slots moved to their nearest offered values; slots the kind does not use become 0.
TransitionParams NearestOfferedParams(int kind, TransitionParams params);

// "4 to 10" or "0 Left to right, 1 Right to left": the values a field offers, for messages.
std::string DescribeOfferedValues(const TransitionParamField& field);

} // namespace slidecaster
