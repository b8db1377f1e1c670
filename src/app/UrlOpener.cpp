// Opening documents and folders with the desktop's programs.
#include "app/UrlOpener.h"

#include <QDesktopServices>

namespace slidecaster {

bool DesktopUrlOpener::Open(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace slidecaster
