// Writes every screen of the application catalogue as PNG (one scale and palette per run), or puts the
// PNGs of a folder together into one contact sheet.
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/Prompter.h"
#include "app/ScratchProgramFolder.h"
#include "app/ScreenCatalogue.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <cstdio>
#include <map>

using namespace slidecaster;

namespace {

// Questions are never shown while the screens are made.
class SilentPrompter final : public Prompter {
public:
    // Logs the text and answers at once: a prompt with only Ok gets Ok, and any other button set
    // gets Cancel.
    PromptAnswer Ask(const Prompt& prompt) override
    {
        std::fprintf(stderr, "screenshots: message not shown: %s\n", qPrintable(prompt.text));
        return prompt.buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
    }
};

// Nothing is opened or switched off while the screens are made.
class NoDesktop final : public UrlOpener, public PowerSwitch {
public:
    // Reports success without opening anything; the power-off callback is never called.
    bool Open(const QUrl&) override { return true; }
    void RequestPowerOff(std::function<void(const QString&)>) override { }
};

QPalette DarkPalette()
{
    QPalette p;
    const QColor window(45, 45, 48), base(30, 30, 32), text(230, 230, 230), disabled(130, 130, 130);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(60, 60, 64));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Light, QColor(80, 80, 84));
    p.setColor(QPalette::Midlight, QColor(70, 70, 74));
    p.setColor(QPalette::Mid, QColor(50, 50, 54));
    p.setColor(QPalette::Dark, QColor(25, 25, 27));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(90, 160, 255));
    // Only the Disabled group of these three text roles is greyed; the other groups keep the
    // colours above.
    for (auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

void Settle()
{
    // Several passes let events posted by earlier ones also run before a widget is grabbed.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

int Shoot(const QString& program, const QString& out, const QString& scale, const QString& palette)
{
    // Declared first, so it is destroyed after the window.
    ScratchProgramFolder folder(program.toStdString());
    // Style and palette are set before the window is built, so every widget takes them.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setPalette(palette == "dark" ? DarkPalette() : QApplication::style()->standardPalette());
    SilentPrompter prompter;
    NoDesktop desktop;
    MainWindow window(AppEnvironment { &prompter, nullptr, &desktop, &desktop });
    window.show();
    Settle();
    QDir().mkpath(out);
    int written = 0;
    const ScreenCatalogue catalogue = ApplicationScreens();
    for (const ScreenCatalogue::Screen& screen : catalogue.Screens()) {
        ScreenShot shot = screen.make(window);
        // Screens that give no widget are skipped and not counted.
        if (!shot.widget)
            continue;
        shot.widget->show();
        Settle();
        // The file name has the form `<name>@<scale>x-<palette>.png`, e.g. `<name>@2x-dark.png`;
        // Sheet parses exactly this form.
        const QString file = QString("%1/%2@%3x-%4.png").arg(out, screen.name, scale, palette);
        // The first file that cannot be written ends the run with 1.
        if (!shot.widget->grab().save(file)) {
            std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(file));
            return 1;
        }
        ++written;
        // Hidden once grabbed, so it does not remain open while later screens are made.
        if (shot.owned)
            shot.owned->hide();
    }
    window.Project().modified = false;
    std::fprintf(stderr, "screenshots: %d screens at scale %s, %s palette\n", written, qPrintable(scale),
        qPrintable(palette));
    return 0;
}

// One row per screen: light and dark at scale 1, then at scale 2 shown at half size.
int Sheet(const QString& folder)
{
    const QStringList variants = { "1x-light", "1x-dark", "2x-light", "2x-dark" };
    std::map<QString, std::map<QString, QImage>> rows;
    // The name is split at the last '@', so `a@b@1x-dark.png` goes to row "a@b", variant
    // "1x-dark". Variants not in the list are read but never drawn.
    for (const QFileInfo& file : QDir(folder).entryInfoList({ "*@*x-*.png" }, QDir::Files, QDir::Name)) {
        const QString base = file.completeBaseName();
        const int at = base.lastIndexOf('@');
        rows[base.left(at)][base.mid(at + 1)] = QImage(file.filePath());
    }
    if (rows.empty())
        return 1;
    constexpr int kCell = 440, kLabel = 24, kMargin = 10;
    int height = kMargin;
    std::map<QString, int> rowHeight;
    for (auto& [name, images] : rows) {
        int h = 0;
        for (auto& [variant, image] : images) {
            // Scale-2 images are halved, then any image wider than kCell is shrunk to fit; nothing
            // is enlarged. A 1000 × 600 scale-2 image becomes 500 wide, then 440 × 264.
            const double shrink = variant.startsWith("2x") ? 0.5 : 1.0;
            h = std::max(h,
                static_cast<int>(image.height() * shrink * std::min(1.0, kCell / (image.width() * shrink))));
        }
        rowHeight[name] = h;
        height += kLabel + h + kMargin;
    }
    // Four columns of 440 plus margins give a width of 10 + 4 × 450 = 1810.
    QImage sheet(kMargin + variants.size() * (kCell + kMargin), height, QImage::Format_RGB32);
    sheet.fill(QColor(200, 200, 200));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    int y = kMargin;
    for (auto& [name, images] : rows) {
        for (int column = 0; column < variants.size(); ++column) {
            const int x = kMargin + column * (kCell + kMargin);
            painter.setPen(Qt::black);
            painter.drawText(
                QRect(x, y, kCell, kLabel), Qt::AlignLeft | Qt::AlignVCenter, name + "  " + variants[column]);
            const auto it = images.find(variants[column]);
            // A missing variant leaves only its label in the cell.
            if (it == images.end())
                continue;
            const QImage& image = it->second;
            const double shrink = variants[column].startsWith("2x") ? 0.5 : 1.0;
            const double fit = std::min(1.0, kCell / (image.width() * shrink)) * shrink;
            painter.drawImage(QRectF(x, y + kLabel, image.width() * fit, image.height() * fit), image);
        }
        y += kLabel + rowHeight[name] + kMargin;
    }
    painter.end();
    const QString file = folder + "/contact-sheet.png";
    if (!sheet.save(file))
        return 1;
    std::printf("%s\n", qPrintable(file));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // Returns the argument after `name`, or the fallback when the flag is absent or is the last
    // argument.
    auto value = [&args](const QString& name, const QString& fallback) {
        const int at = args.indexOf(name);
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
    };
    const QString scale = value("--scale", "1");
    // The scale must be known before the application object exists.
    qputenv("QT_SCALE_FACTOR", scale.toUtf8());
    // QApplication reads QT_SCALE_FACTOR when it is constructed, which is why it is set first.
    QApplication application(argc, argv);
    SetApplicationNames();
    // --sheet takes priority over the other flags; with no folder after it, "." is used.
    if (args.contains("--sheet"))
        return Sheet(value("--sheet", "."));
    if (!args.contains("--program") || !args.contains("--out")) {
        std::fprintf(stderr,
            "usage: slidecaster-screenshots --program DIR --out DIR [--scale 1|2] [--palette light|dark]\n"
            "       slidecaster-screenshots --sheet DIR\n");
        return 1;
    }
    // Any palette other than "dark" gets the style's standard palette, but its name is still used
    // in the file names.
    return Shoot(value("--program", {}), value("--out", {}), scale, value("--palette", "light"));
}
