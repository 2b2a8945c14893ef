#pragma once

#include "kit/foundation/Result.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kit {

namespace detail {
struct ImageData; // holds the pixels; defined in kit/graphics/ImageData.h for kit's own use
}

enum class ImageRenderingMode { automatic, alwaysOriginal, alwaysTemplate };

// An immutable picture: pixels at a scale, sized in points. Copies share their pixels.
class Image {
public:
    Image() = default; // the empty image

    bool isEmpty() const;
    Size size() const; // points: pixels / scale
    double scale() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Straight-alpha colour of one pixel; transparent outside the image.
    Rgba pixel(int x, int y) const;

    ImageRenderingMode renderingMode() const;
    Image withRenderingMode(ImageRenderingMode mode) const;
    bool isSymbol() const;
    // Drawn in the tint colour: always-template images, and symbols unless made always-original.
    bool isTemplate() const;

    static Result<Image> fromFile(const std::string& path); // honours EXIF orientation
    static Result<Image> fromData(const std::vector<uint8_t>& bytes);
    Result<std::vector<uint8_t>> pngData() const;
    Result<std::vector<uint8_t>> jpegData(double quality) const;
    Result<void> writePNG(const std::string& path) const;

    // Equal when both are empty or they hold the same pixels at the same scale and rendering mode.
    friend bool operator==(const Image& a, const Image& b);

    explicit Image(std::shared_ptr<const detail::ImageData> data) : data_(std::move(data)) {}
    const detail::ImageData* data() const { return data_.get(); }
    const std::shared_ptr<const detail::ImageData>& sharedData() const { return data_; }

private:
    std::shared_ptr<const detail::ImageData> data_;
};

} // namespace kit
