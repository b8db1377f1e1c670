// The film strip's scenes for the screenshot tool.
#pragma once

namespace slidecaster {

class ScreenCatalogue;

// "timeline-drag" (twenty pictures, two dragged after another), "timeline-transition-drag" (a transition
// dragged over a picture) and "timeline-edit" (scrolled to the end, a duration being typed).
void AddTimelineScreens(ScreenCatalogue& screens);

} // namespace slidecaster
