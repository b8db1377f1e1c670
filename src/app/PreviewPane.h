// A preview window: paints the last frame it was handed, scaled into the pane with its shape kept,
// or a still picture when no preview has drawn yet.
#pragma once

#include <QImage>
#include <QWidget>

namespace slidecaster {

// GUI thread only.
class PreviewPane final : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kMinimumSize { 224, 168 };

    explicit PreviewPane(QWidget* parent = nullptr);

    // Shown until the first frame arrives and again after Clear; the text shows when it is null.
    void SetIdlePicture(const QImage& picture);
    void SetIdleText(const QString& text);
    const QImage& Frame() const { return frame_; }

    // The frame size, in device pixels, that fills the pane at `aspect` (width / height): what a
    // preview should draw so the pane shows it sharp at any scale.
    QSize FramePixelSize(double aspect = 4.0 / 3.0) const;
    // Where a frame of `frameSize` is drawn in the pane (logical pixels), centred with its shape kept.
    static QRectF TargetRect(QSize paneSize, QSizeF frameSize);

    QSize sizeHint() const override { return kMinimumSize; }
    QSize minimumSizeHint() const override { return kMinimumSize; }

public slots:
    void ShowFrame(const QImage& frame);
    void Clear();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage frame_;
    QImage idle_;
    QString idleText_;
};

} // namespace slidecaster
