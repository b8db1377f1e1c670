// A balloon over a page pointing at one of its controls with a short hint; a click or ten seconds close it.
#pragma once

#include <QWidget>

namespace slidecaster {

// GUI thread only. A child of the page, so it moves and hides with it.
class HintBalloon final : public QWidget {
public:
    HintBalloon(const QString& text, QWidget* parent);

    // Shows the balloon with its tail at `target` (parent coordinates), the body below and to the right.
    void PointAt(QPoint target);
    QString Text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    static constexpr int kTail = 18;
    QString text_;
};

} // namespace slidecaster
