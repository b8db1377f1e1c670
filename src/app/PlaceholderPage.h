// A page of the main window whose real content has not been built yet: its name, centred.
#pragma once

#include <QWidget>

namespace slidecaster {

class PlaceholderPage final : public QWidget {
    Q_OBJECT
public:
    PlaceholderPage(const QString& name, QWidget* parent = nullptr);
};

} // namespace slidecaster
