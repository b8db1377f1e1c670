// Opening documents and folders with the desktop's programs, behind an interface tests replace.
#pragma once

#include <QUrl>

namespace slidecaster {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when nothing could open it.
    virtual bool Open(const QUrl& url) = 0;
};

// QDesktopServices: the browser for the manual, the file manager for folders.
class DesktopUrlOpener final : public UrlOpener {
public:
    bool Open(const QUrl& url) override;
};

} // namespace slidecaster
