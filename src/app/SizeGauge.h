// The project-size gauge: the estimated size of the videos against the largest size a project may reach.
#pragma once

#include <QString>
#include <QWidget>

namespace slidecaster {

// What the gauge shows for an estimate in megabytes: the value, truncated and clamped into 0..kRange,
// and the text written over the bar.
struct GaugeReading {
    static constexpr int kRange = 4500;
    int value = 0;
    QString text;
};
GaugeReading ReadGauge(float estimatedSizeMB);

class SizeGauge final : public QWidget {
    Q_OBJECT
public:
    explicit SizeGauge(QWidget* parent = nullptr);

    void SetEstimate(float estimatedSizeMB);
    const GaugeReading& Reading() const { return reading_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GaugeReading reading_;
};

} // namespace slidecaster
