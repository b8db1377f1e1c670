// The remaining-time counter of the output page: hours and minutes in large digits, seconds in small ones.
#pragma once

#include <QString>
#include <QWidget>

namespace slidecaster {

class TimeCounter final : public QWidget {
    Q_OBJECT
public:
    explicit TimeCounter(QWidget* parent = nullptr);

    // "HH:MM:SS".
    void SetText(const QString& text);
    const QString& Text() const { return text_; }
    QSize sizeHint() const override { return { 152, 41 }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace slidecaster
