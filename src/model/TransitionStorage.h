// Writing and reading transition settings as "TRANSITION_EFFECT_SETTING" elements of markup files.
#pragma once

#include "model/MarkupDocument.h"
#include "model/TransitionSettings.h"

#include <memory>

namespace slidecaster {

// Appends one "TRANSITION_EFFECT_SETTING" element after the current element; the cursor ends on it.
void SaveTransition(MarkupDocument& document, const TransitionSettings& settings);

enum class TransitionReadStatus {
    Ok, // a settings object of a known kind was built
    NotFound, // no "TRANSITION_EFFECT_SETTING" after the cursor
    UnknownName, // the NAME attribute names no kind
    MissingElement, // a parameter or field element is missing
};

struct [[nodiscard]] TransitionReadResult {
    TransitionReadStatus status = TransitionReadStatus::NotFound;
    std::unique_ptr<TransitionSettings> settings; // set only with Ok; a Random placeholder stays one
};

// Builds the settings object of the element under the cursor (its NAME attribute and content), exactly
// as stored: values are not range-checked (the renderers clamp what they cannot draw). The cursor is
// left on the element.
TransitionReadResult ReadTransitionAtCursor(MarkupDocument& document);

// A picture's transition: finds the next "TRANSITION_EFFECT_SETTING" and replaces `slot` with it.
// False (slot unchanged) when there is none or a required element is missing. A NAME of no known kind
// gives a default Alpha, and a stored Random placeholder is resolved to a concrete kind, so a picture
// always ends up with a transition it can render.
[[nodiscard]] bool ReadTransition(MarkupDocument& document, std::unique_ptr<TransitionSettings>& slot);

} // namespace slidecaster
