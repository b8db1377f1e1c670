// The render source of a slideshow: a copy of what the renderer needs, taken before the run starts,
// so the worker never reads the model while the user edits it.
#pragma once

#include "model/ImageEffectKind.h"
#include "model/Slideshow.h"
#include "render/RenderSource.h"

#include <functional>
#include <memory>
#include <vector>

namespace slidecaster {

struct SourcePicture {
    std::string file;
    int effectId = ToInt(ImageEffectKind::None); // as stored
    std::unique_ptr<TransitionSettings> transition; // stored as is; Random resolves per step
    int transitionSeconds = 0;
    int displaySeconds = 0;
};

class SlideshowSource final : public RenderSource {
public:
    SlideshowSource(const Slideshow& slideshow, QRgb background);
    SlideshowSource(std::vector<SourcePicture> pictures, QRgb background);

    int PictureCount() const override { return static_cast<int>(pictures_.size()); }
    const TransitionSettings* Transition(int index) const override;
    int ImageEffect(int index) const override;
    int TransitionSeconds(int index) const override;
    int DisplaySeconds(int index) const override;
    std::string PictureFile(int index) const override;
    std::string FirstPictureFile() const override { return PictureFile(0); }
    QRgb Background() const override { return background_; }
    BackgroundFill Fill() const override { return fill_; }
    void SetFill(BackgroundFill fill) { fill_ = fill; }
    void PictureNotDrawn(int index, const std::string& file) const override;

    // Who hears of pictures that cannot be drawn; set before the run starts.
    using NotDrawnHandler = std::function<void(int pictureIndex, const std::string& file)>;
    void SetNotDrawnHandler(NotDrawnHandler handler) { notDrawn_ = std::move(handler); }

private:
    const SourcePicture* At(int index) const;

    std::vector<SourcePicture> pictures_;
    QRgb background_;
    BackgroundFill fill_ = BackgroundFill::Colour;
    NotDrawnHandler notDrawn_;
};

// One transition between two pictures (the transition preview and the contact sheet).
class TransitionPairSource final : public RenderSource {
public:
    TransitionPairSource(std::string from, std::string to, int effect,
        std::unique_ptr<TransitionSettings> transition, int transitionSeconds, int displaySeconds,
        QRgb background);

    int PictureCount() const override { return 2; }
    const TransitionSettings* Transition(int) const override { return transition_.get(); }
    int ImageEffect(int) const override { return effect_; }
    int TransitionSeconds(int) const override { return transitionSeconds_; }
    int DisplaySeconds(int) const override { return displaySeconds_; }
    std::string PictureFile(int) const override { return to_; }
    std::string FirstPictureFile() const override { return from_; }
    QRgb Background() const override { return background_; }

private:
    std::string from_;
    std::string to_;
    int effect_;
    std::unique_ptr<TransitionSettings> transition_;
    int transitionSeconds_;
    int displaySeconds_;
    QRgb background_;
};

} // namespace slidecaster
