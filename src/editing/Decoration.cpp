// Decoration pictures.
#include "editing/Decoration.h"

#include "model/PictureFile.h"
#include "platform/ProgramFolders.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace slidecaster {
namespace fs = std::filesystem;
namespace {

// Side of the list icon, in device-independent points.
constexpr int kIconSide = 70;

bool TakesExtension(const fs::path& file)
{
    // Compared in lower case, so ".PNG" and ".png" both match.
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static constexpr std::array<std::string_view, 11> kTaken
        = { ".bmp", ".gif", ".jpg", ".jpeg", ".png", ".ico", ".tif", ".tiff", ".tga", ".pcx", ".wmf" };
    return std::find(kTaken.begin(), kTaken.end(), extension) != kTaken.end();
}

} // namespace

const std::vector<std::string>& DecorationCategories()
{
    static const std::vector<std::string> kCategories = { "Animal", "Dress", "Face", "Mark", "Other" };
    return kCategories;
}

fs::path DecorationFolder()
{
    return CurrentProgramFolders().data / "decorate_pics";
}

std::vector<fs::path> CategoryEntries(const fs::path& folder, const std::string& category)
{
    std::vector<fs::path> files;
    std::error_code error;
    // Iterates with an error code, so a missing or unreadable folder gives an empty list instead
    // of throwing. The loop stops at the first error.
    for (fs::directory_iterator it(folder / category, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error))
            continue;
        const std::string name = it->path().filename().string();
        // Only the text after the first dot counts: "cat.png" is kept, while "cat.old.png" and
        // "cat.PNG" are not.
        const auto dot = name.find('.');
        if (dot != std::string::npos && name.substr(dot + 1) == "png")
            files.push_back(it->path());
    }
    // Paths are sorted within the one folder, and only the first three are kept.
    std::sort(files.begin(), files.end());
    if (files.size() > 3)
        files.resize(3);
    return files;
}

fs::path FindDecoration(const std::string& stored, const fs::path& folder)
{
    std::error_code error;
    const fs::path path(stored);
    // The stored path wins while it still names a regular file.
    if (!stored.empty() && fs::is_regular_file(path, error))
        return path;
    // Otherwise only the last folder name and the file name are kept: "/old/pics/Animal/cat.png"
    // becomes folder / "Animal" / "cat.png".
    const fs::path candidate = folder / path.parent_path().filename() / path.filename();
    if (path.has_filename() && fs::is_regular_file(candidate, error))
        return candidate;
    return {};
}

QImage LoadDecoration(const std::string& file)
{
    // Both checks return a null image, which callers treat as a failed load.
    if (!TakesExtension(file))
        return {};
    QImage picture = LoadUprightPicture(file);
    if (picture.isNull())
        return {};
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int alpha = qAlpha(row[x]);
            // Composes over black by scaling each channel by alpha / 255, so (200, 100, 0) at
            // alpha 128 becomes (100, 50, 0).
            const int r = qRed(row[x]) * alpha / 255;
            const int g = qGreen(row[x]) * alpha / 255;
            const int b = qBlue(row[x]) * alpha / 255;
            // Any pixel that comes out pure black becomes fully transparent zero, including faint
            // ones such as (1, 1, 1) at alpha 100; every other pixel becomes opaque.
            row[x] = (r | g | b) == 0 ? 0u : qRgba(r, g, b, 255);
        }
    }
    // With alpha only 0 or 255 the two formats hold the same bytes.
    picture.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    return picture;
}

void StampDecoration(QPainter& painter, const QRect& target, const QImage& decoration)
{
    if (decoration.isNull() || target.isEmpty())
        return;
    // Smoothed with premultiplied alpha (transparent pixels add no black), then cut back to hard edges.
    QImage scaled = decoration.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Alpha below 128 is cut to transparent. Alpha from 128 to 254 is divided back out and made
    // opaque, so premultiplied (100, 50, 0) at alpha 200 becomes (127, 63, 0).
    for (int y = 0; y < scaled.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(scaled.scanLine(y));
        for (int x = 0; x < scaled.width(); ++x) {
            const int alpha = qAlpha(row[x]);
            if (alpha < 128) {
                row[x] = 0;
            } else if (alpha < 255) {
                row[x] = qRgba(std::min(255, qRed(row[x]) * 255 / alpha),
                    std::min(255, qGreen(row[x]) * 255 / alpha), std::min(255, qBlue(row[x]) * 255 / alpha),
                    255);
            }
        }
    }
    // scaled has exactly the target's size, so drawing it at the corner fills the target.
    painter.drawImage(target.topLeft(), scaled);
}

QImage DecorationIcon(const QImage& decoration, qreal devicePixelRatio)
{
    // The ratio is kept between 1 and 4; a ratio of 1.5 gives 105 pixels a side.
    const qreal ratio = std::clamp<qreal>(devicePixelRatio, 1.0, 4.0);
    const int side = static_cast<int>(std::lround(kIconSide * ratio));
    QImage icon(side, side, QImage::Format_RGB32);
    icon.setDevicePixelRatio(ratio); // painters below work in the icon's 70 x 70 points
    icon.fill(Qt::white);
    if (!decoration.isNull()) {
        QRect place(0, 0, kIconSide, kIconSide);
        // The longer side fills the 70 points and the other is centred. A 100 x 200 picture gets a
        // box 35 points wide at x 17; a 200 x 50 picture gets one 17 points high at y 26.
        if (decoration.height() > decoration.width()) {
            const int width = kIconSide * decoration.width() / decoration.height();
            place = QRect((kIconSide - width) / 2, 0, width, kIconSide);
        } else {
            const int height = kIconSide * decoration.height() / decoration.width();
            place = QRect(0, (kIconSide - height) / 2, kIconSide, height);
        }
        // This painter ends with the block, before frame starts painting on the same image.
        QPainter painter(&icon);
        StampDecoration(painter, place, decoration);
    }
    QPainter frame(&icon);
    frame.setPen(QColor(192, 192, 192));
    frame.drawRect(QRectF(0.5, 0.5, kIconSide - 1, kIconSide - 1)); // whole pixels at any scale
    return icon;
}

} // namespace slidecaster
