// A page whose real content has not been built yet.
#include "app/PlaceholderPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace slidecaster {

PlaceholderPage::PlaceholderPage(const QString& name, QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(name + " page");
    auto* label = new QLabel(name, this);
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false);
    label->setAccessibleName(name);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
}

} // namespace slidecaster
