// Encodes one slideshow into one video file: binds the encoder module, renders every frame and
// hands each one, converted to I420, to the module.
#pragma once

#include "model/AspectRatio.h"
#include "model/BackgroundFill.h"
#include "model/Slideshow.h"
#include "output/OutputProfile.h"
#include "platform/Event.h"
#include "render/RenderTypes.h"

#include <QRgb>
#include <functional>
#include <string>

namespace slidecaster {

struct EncodeRequest {
    const Slideshow* slideshow = nullptr; // read before the run starts
    std::function<void(int progress)> progress; // 0..65535 over the slideshow
    Event* stopEvent = nullptr; // set by the user; polled after every frame
    QRgb background = 0xFF000000;
    BackgroundFill fill = BackgroundFill::Colour; // around pictures that do not cover the frame
    // The picture shape of videos for disc players (DVD, SVCD), whose pixels are never square: the
    // frames are drawn with square pixels at this shape and resampled to the stored width. Profiles
    // with square pixels ignore it.
    AspectRatio aspectRatio = AspectRatio::FourByThree;
    // Hears, from the render thread, one message per picture that cannot be drawn (its slide shows
    // the background); the message is in the run log already.
    std::function<void(const std::string& message)> pictureNotDrawn;
};

// 0 when every frame was encoded and the file was finished; 1 when the module, one of its entry
// points, the profile or its frame size is missing, or the encoder refused its settings; 2 when the
// stop event ended the run; otherwise the module's error code. The module is closed on every path
// after it was opened; a failure to finish the file is reported, never taken for success. On a failure,
// `reason` (when given) takes its cause in one line ("opening the output file ...: Permission denied").
RenderResult EncodeSlideshow(
    const EncodeRequest& request, const OutputProfile* profile, std::string* reason = nullptr);

// The frames EncodeSlideshow emits for `slideshow` under `profile` (0 when it cannot run).
std::int64_t EncodedFrameCount(const Slideshow& slideshow, const OutputProfile& profile);

} // namespace slidecaster
