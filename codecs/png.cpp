/*
 * Reads and writes PNG files through libpng's simplified png_image interface. Each entry point
 * starts from a zeroed png_image that carries the version, with a guard that frees libpng's state
 * on every return. Decoding parses the header first, then sets the BGRA output format and finishes
 * into a buffer; encoding asks for the size first and writes afterwards.
 */
#include "codecs/png.hpp"

#include <png.h>

#include <cstring>
#include <new>

namespace vantrel {

namespace {

// Frees libpng's state of a png_image on every path.
struct ImageGuard {
    // A reference, so the guard must be declared after the image it frees.
    png_image& image;
    ~ImageGuard() { png_image_free(&image); }
};

png_image FreshImage() {
    // The simplified API expects a zeroed structure with PNG_IMAGE_VERSION set before the first
    // call.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    return image;
}

}  // namespace

bool HasPngSignature(const std::uint8_t* bytes, std::size_t size) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return size >= sizeof kSignature && std::memcmp(bytes, kSignature, sizeof kSignature) == 0;
}

PngProblem ReadPngSize(const std::uint8_t* bytes, std::size_t size, std::uint32_t& width, std::uint32_t& height) {
    if (!HasPngSignature(bytes, size)) return PngProblem::NotPng;
    png_image image = FreshImage();
    ImageGuard guard{image};
    // This parses only the header, which fills in width and height.
    if (!png_image_begin_read_from_memory(&image, bytes, size)) return PngProblem::Damaged;
    width = image.width;
    height = image.height;
    return PngProblem::None;
}

PngProblem DecodePng(const std::uint8_t* bytes, std::size_t size, PictureRaster& raster) {
    if (!HasPngSignature(bytes, size)) return PngProblem::NotPng;
    png_image image = FreshImage();
    ImageGuard guard{image};
    if (!png_image_begin_read_from_memory(&image, bytes, size)) return PngProblem::Damaged;
    // Setting the format between the begin and finish calls asks libpng to convert to BGRA.
    image.format = PNG_FORMAT_BGRA;
    PictureRaster decoded;
    decoded.width = image.width;
    decoded.height = image.height;
    decoded.pixels.resize(PNG_IMAGE_SIZE(image));
    // Rejects any result whose buffer size is not exactly width * height * 4, the layout
    // PictureRaster assumes.
    if (decoded.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) return PngProblem::Damaged;
    // A row stride of 0 lets libpng use its default stride for the width.
    if (!png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr)) return PngProblem::Damaged;
    // The caller's raster changes only on success.
    raster = std::move(decoded);
    return PngProblem::None;
}

std::optional<std::vector<std::uint8_t>> EncodePng(const PictureRaster& raster) {
    // Keeping width * 4 within 0x7FFFFFFF lets it fit the signed 32-bit row stride.
    if (raster.width == 0 || raster.height == 0 || raster.width > 0x7FFFFFFFu / 4 ||
        raster.pixels.size() != static_cast<std::size_t>(raster.width) * raster.height * 4)
        return std::nullopt;
    png_image image = FreshImage();
    ImageGuard guard{image};
    image.width = raster.width;
    image.height = raster.height;
    image.format = PNG_FORMAT_BGRA;
    image.flags = PNG_IMAGE_FLAG_FAST;  // low compression level, no filters
    png_alloc_size_t bytes = 0;
    const auto stride = static_cast<png_int_32>(raster.width * 4);
    // With a null buffer, libpng only reports the size the PNG needs.
    if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, raster.pixels.data(), stride, nullptr) || bytes == 0)
        return std::nullopt;
    std::vector<std::uint8_t> file(bytes);
    if (!png_image_write_to_memory(&image, file.data(), &bytes, 0, raster.pixels.data(), stride, nullptr))
        return std::nullopt;
    // Trimmed to the byte count the second write reports.
    file.resize(bytes);
    return file;
}

}  // namespace vantrel
