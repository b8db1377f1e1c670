// What a render run draws: the pictures, their effects and transitions, and the background.
#pragma once

#include "model/BackgroundFill.h"
#include "model/TransitionSettings.h"

#include <QRgb>
#include <string>

namespace slidecaster {

// Read by the worker thread only; implementations hold their own copy of what they serve.
class RenderSource {
public:
    virtual ~RenderSource() = default;

    virtual int PictureCount() const = 0;
    // Picture i's transition (it leads into picture i); null when there is none.
    virtual const TransitionSettings* Transition(int pictureIndex) const = 0;
    virtual int ImageEffect(int pictureIndex) const = 0;
    virtual int TransitionSeconds(int pictureIndex) const = 0;
    virtual int DisplaySeconds(int pictureIndex) const = 0;
    // The file LoadStepPicture loads for picture i.
    virtual std::string PictureFile(int pictureIndex) const = 0;
    // The file BeginRender shows first (the outgoing picture of a transition preview).
    virtual std::string FirstPictureFile() const = 0;
    virtual QRgb Background() const = 0;
    // What shows around a picture that does not cover the frame.
    virtual BackgroundFill Fill() const { return BackgroundFill::Colour; }
    // Told once for every picture whose file cannot be drawn (missing, damaged, ...): its frames show
    // the background. Called on the render thread; ignored unless a driver listens.
    virtual void PictureNotDrawn(int pictureIndex, const std::string& file) const
    {
        (void)pictureIndex;
        (void)file;
    }
};

} // namespace slidecaster
