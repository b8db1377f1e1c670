// Decoration pictures: the category folders, which files they offer, and how a decoration is made
// transparent and stamped onto a picture (black counts as transparent).
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <filesystem>
#include <string>
#include <vector>

namespace slidecaster {

// "Animal", "Dress", "Face", "Mark", "Other", in the order the page lists them.
const std::vector<std::string>& DecorationCategories();

// The folder holding the category folders: "decorate_pics" in the program's data folder.
std::filesystem::path DecorationFolder();

// The first three files of `folder/category` whose name goes on after its first "." with exactly
// "png", in name order; fewer (or none) when the folder holds fewer.
std::vector<std::filesystem::path> CategoryEntries(
    const std::filesystem::path& folder, const std::string& category);

// A stored decoration path, found again when it no longer exists: the same category folder and file
// name under `folder`. Empty when neither exists.
std::filesystem::path FindDecoration(const std::string& stored, const std::filesystem::path& folder);

// The decoration of `file`, composed over black with its alpha; pixels that end up black are
// transparent (alpha 0), all others opaque. Null when the file's type is not one decorations take or
// it does not decode.
QImage LoadDecoration(const std::string& file);

// Draws `decoration` stretched into `target`: smooth inside, hard at its edges, never a dark fringe.
void StampDecoration(QPainter& painter, const QRect& target, const QImage& decoration);

// The 70 x 70 list icon: the picture on white with its aspect kept, in a grey frame; drawn at
// `devicePixelRatio` pixels a point, so it stays sharp on a scaled screen.
QImage DecorationIcon(const QImage& decoration, qreal devicePixelRatio = 1.0);

} // namespace slidecaster
