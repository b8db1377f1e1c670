// Cube fly's geometry: the box's faces frame by frame (edges, far length, insets of each face line).
#include "render/transitions/CubeFlyMotion.h"

#include <algorithm>

namespace slidecaster {
namespace {

// Per-frame change spread over `frames` frames; a phase without frames changes nothing.
float Rate(float total, int frames)
{
    return frames > 0 ? total / static_cast<float>(frames) : 0.0f;
}

} // namespace

CubeFlyMotion::CubeFlyMotion(int w, int h, int param, int frames)
    : w_(std::max(0, w))
    , h_(std::max(0, h))
    , direction_(
          param >= 0 && param <= 3 ? static_cast<CubeFlyDirection>(param) : CubeFlyDirection::BottomToUp)
{
    rows_ = direction_ == CubeFlyDirection::BottomToUp || direction_ == CubeFlyDirection::UpToBottom;
    across_ = static_cast<float>(rows_ ? w_ : h_);
    depth_ = static_cast<float>(rows_ ? h_ : w_);
    lines_ = rows_ ? h_ : w_;
    frames = std::max(0, frames);
    firstPhase_ = static_cast<int>(0.6f * static_cast<float>(frames));
    // Nothing moved away when the first phase has no frame: nothing to bring back either.
    secondPhase_ = frames - firstPhase_;
    const int back = firstPhase_ > 0 ? secondPhase_ : 0;

    // The shared edge starts on the far side of the frame for Bottom to up and Right to left.
    const bool sharedFromEnd
        = direction_ == CubeFlyDirection::BottomToUp || direction_ == CubeFlyDirection::RightToLeft;
    nearStart_ = 0.0f;
    nearEnd_ = across_;
    far_ = across_;
    shared_ = sharedFromEnd ? depth_ : 0.0f;
    outer_ = sharedFromEnd ? 0.0f : depth_;
    const float toward = sharedFromEnd ? 1.0f : -1.0f; // the outer edge first moves toward the shared one
    first_ = { Rate(0.05f * across_, firstPhase_), Rate(-0.05f * across_, firstPhase_),
        Rate(-toward * depth_, frames), Rate(toward * 0.2f * depth_, firstPhase_),
        Rate(-0.2f * across_, firstPhase_) };
    second_ = { Rate(-0.05f * across_, back), Rate(0.05f * across_, back), first_.shared,
        Rate(-toward * 0.2f * depth_, back), Rate(0.2f * across_, back) };
}

void CubeFlyMotion::Advance(int t)
{
    const Rates& r = t < firstPhase_ ? first_ : second_;
    nearStart_ += r.nearStart;
    nearEnd_ += r.nearEnd;
    shared_ += r.shared;
    outer_ += r.outer;
    far_ += r.far;
}

float CubeFlyMotion::Inset() const
{
    const float near = nearEnd_ - nearStart_;
    if (lines_ <= 0 || near <= 0.0f)
        return 0.0f;
    return across_ * (1.0f - far_ / near) * 0.5f / static_cast<float>(lines_);
}

bool CubeFlyMotion::OutgoingVisible() const
{
    switch (direction_) {
    case CubeFlyDirection::BottomToUp:
    case CubeFlyDirection::RightToLeft:
        return shared_ > outer_;
    case CubeFlyDirection::UpToBottom:
    case CubeFlyDirection::LeftToRight:
        return outer_ > shared_;
    }
    return false;
}

QRectF CubeFlyMotion::OutgoingRect() const
{
    const float near = nearEnd_ - nearStart_;
    switch (direction_) {
    case CubeFlyDirection::BottomToUp:
        return { nearStart_, outer_, near, shared_ - outer_ };
    case CubeFlyDirection::UpToBottom:
        return { nearStart_, shared_, near, outer_ - shared_ };
    case CubeFlyDirection::LeftToRight:
        return { shared_, nearStart_, outer_ - shared_, near };
    case CubeFlyDirection::RightToLeft:
        return { outer_, nearStart_, shared_ - outer_, near };
    }
    return {};
}

QRectF CubeFlyMotion::IncomingRect() const
{
    const float near = nearEnd_ - nearStart_;
    switch (direction_) {
    case CubeFlyDirection::BottomToUp:
        return { nearStart_, shared_, near, depth_ - shared_ };
    case CubeFlyDirection::UpToBottom:
        return { nearStart_, 0.0, near, shared_ };
    case CubeFlyDirection::LeftToRight:
        return { 0.0, nearStart_, shared_, near };
    case CubeFlyDirection::RightToLeft:
        return { shared_, nearStart_, depth_ - shared_, near };
    }
    return {};
}

void CubeFlyMotion::Spans(std::vector<LineSpan>& spans, bool fromFar) const
{
    const float rho = Inset();
    spans.resize(static_cast<std::size_t>(lines_));
    for (int j = 0; j < lines_; ++j) {
        const float inset = static_cast<float>(fromFar ? lines_ - j : j) * rho;
        spans[static_cast<std::size_t>(j)] = LineSpan { j, j, inset, across_ - 2.0f * inset };
    }
}

bool CubeFlyMotion::OutgoingFromFar() const
{
    // The line farthest from the shared edge has the largest inset.
    return direction_ == CubeFlyDirection::BottomToUp || direction_ == CubeFlyDirection::LeftToRight;
}

bool CubeFlyMotion::IncomingFromFar() const
{
    return direction_ == CubeFlyDirection::UpToBottom || direction_ == CubeFlyDirection::RightToLeft;
}

void CubeFlyMotion::OutgoingSpans(std::vector<LineSpan>& spans) const
{
    Spans(spans, OutgoingFromFar());
}

void CubeFlyMotion::IncomingSpans(std::vector<LineSpan>& spans) const
{
    Spans(spans, IncomingFromFar());
}

void CubeFlyMotion::Samples(
    QSize source, const QRectF& rect, bool fromFar, std::vector<LineSample>& samples) const
{
    // Line j's inset is (lines - j) x rho counted from the far side, j x rho otherwise.
    const float rho = Inset();
    const float atFirst = fromFar ? static_cast<float>(lines_) * rho : 0.0f;
    FaceSamples(source, QSize(w_, h_), axis(), rect, atFirst, fromFar ? -rho : rho, samples);
}

void CubeFlyMotion::OutgoingSamples(QSize source, std::vector<LineSample>& samples) const
{
    Samples(source, OutgoingRect(), OutgoingFromFar(), samples);
}

void CubeFlyMotion::IncomingSamples(QSize source, std::vector<LineSample>& samples) const
{
    Samples(source, IncomingRect(), IncomingFromFar(), samples);
}

} // namespace slidecaster
