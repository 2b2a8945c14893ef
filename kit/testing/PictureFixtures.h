#pragma once

#include "kit/foundation/Result.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Image.h"

#include <optional>

#include <string>

namespace kit::testing {

// A test photo that tells which way up it was shown: upright it is red in its top-left quarter, green in
// its top-right quarter and blue in its lower half.
struct PictureRecipe {
    int width = 64;  // upright
    int height = 48;
    // EXIF's orientation (1 to 8): the pixels are stored turned and mirrored so that a reader that applies
    // it shows the picture upright. JPEG gets an EXIF tag, HEIF its rotation and mirroring boxes.
    int orientation = 1;
};

// The colour of the upright picture at (x, y).
Rgba pictureColorAt(const PictureRecipe& recipe, int x, int y);

// What is wrong when `image` is not the recipe's picture, upright and at its size (a probe in the middle of
// each quarter, forgiving lossy formats); nothing when it is.
std::optional<std::string> uprightMismatch(const Image& image, const PictureRecipe& recipe);

// Writes the picture in the format its extension names: png, jpeg (jpg, jpe), gif, bmp, tiff (tif),
// webp, heic, heif (hif).
Result<void> writeFixturePicture(const std::string& path, const PictureRecipe& recipe);

} // namespace kit::testing
