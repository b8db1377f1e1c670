// Writing and reading the nineteen transition templates as the "EFFECT_SETS" element.
#pragma once

#include "model/EffectSet.h"
#include "model/MarkupDocument.h"

namespace slidecaster {

// Appends "EFFECT_SETS" after the current element with the templates in index order.
void SaveEffectSet(MarkupDocument& document, const EffectSet& effectSet);

// Reads "EFFECT_SETS" after the cursor. True when it holds exactly 19 readable templates of known kinds,
// which then replace the set's templates in file order; otherwise the default templates are installed
// and the result is false.
[[nodiscard]] bool LoadEffectSet(MarkupDocument& document, EffectSet& effectSet);

} // namespace slidecaster
