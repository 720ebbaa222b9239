/*
 * Parses texture packs. A 32-bit count at offset 16 is followed by a table of picture offsets,
 * each relative to the table's start. Each picture header packs its format code, mip level count
 * and power-of-two width and height into two 16-bit words, followed by layout flags that decide
 * whether the header is 8 or 20 bytes long. LocatePicture combines header reading with size
 * checks, so decoders can read the pixel data it points to without further bounds checks.
 */
#include "codecs/texture_pack.hpp"

#include <algorithm>

#include "base/bytes.hpp"

namespace vantrel {

namespace {

bool IsShortHeader(std::uint32_t flags) {
    return flags == 0x00111000 || flags == 0x00211000 || flags == 0x00211111 || flags == 0x00211011;
}

}  // namespace

bool IsTexturePack(const std::uint8_t* bytes, std::size_t size) {
    return size >= 4 && (LoadLE32(bytes) & 0xFFFFFF00u) == 0x47315400u;
}

PictureTable ReadPictureTable(const std::uint8_t* bytes, std::size_t size) {
    PictureTable table;
    std::uint32_t count = 0;
    if (!ReadLE32(bytes, size, 16, count)) return table;
    // Example: a count of 2 gives a table base of 36, entries at 36 and 40, and an entry of 8
    // points to 44.
    const std::uint64_t tableBase = 28 + 4ull * count;
    // If the table does not fit, the table comes back empty, with count 0.
    if (!InBounds(size, tableBase, 4ull * count)) return table;
    table.count = count;
    table.offsets.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t absolute = LoadLE32(bytes + tableBase + 4ull * i) + tableBase;
        // An offset that does not fit 32 bits points past any entry.
        table.offsets[i] = absolute > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(absolute);
    }
    return table;
}

std::optional<PictureHeader> ReadPictureHeader(const std::uint8_t* bytes, std::size_t size, std::uint64_t offset) {
    if (!InBounds(size, offset, 8)) return std::nullopt;
    const std::uint8_t* p = bytes + offset;
    PictureHeader h;
    const std::uint16_t first = LoadLE16(p);
    const std::uint16_t second = LoadLE16(p + 2);
    // The high byte of the first word is the format code, and its bits 4..7 are the mip count; the
    // second word's low nibble and next nibble are the base-2 logarithms of width and height, so
    // 0x0087 gives 128 x 256.
    h.formatCode = first >> 8;
    h.mipLevelCount = (first >> 4) & 0x0F;
    h.width = 1u << (second & 0x0F);
    h.height = 1u << ((second >> 4) & 0x0F);
    h.layoutFlags = LoadLE32(p + 4);
    // The header must lie wholly inside the buffer, whichever length the flags choose.
    const std::uint64_t headerLength = IsShortHeader(h.layoutFlags) ? 8 : 20;
    if (!InBounds(size, offset, headerLength)) return std::nullopt;
    h.pixelOffset = offset + headerLength;
    return h;
}

std::uint64_t TopLevelSize(const PictureHeader& h) {
    const std::uint64_t pixels = static_cast<std::uint64_t>(h.width) * h.height;
    // Bytes per pixel are 4 for format 1, half a byte for format 6 (8 bytes per 4x4 block) and one
    // byte otherwise; 64x64 in format 6 gives 2048.
    if (h.formatCode == 1) return pixels * 4;
    if (h.formatCode == 6) return pixels / 2;
    return pixels;
}

std::uint64_t MipChainSize(const PictureHeader& h) {
    if (h.formatCode == 1) return TopLevelSize(h);
    const std::uint64_t pixels = static_cast<std::uint64_t>(h.width) * h.height;
    std::uint64_t sum = 0;
    for (std::uint32_t j = 0; j < h.mipLevelCount; ++j) {
        // Only levels at least 4 pixels wide count, and level j has pixels >> 2j. Example: 16x16
        // with 4 levels gives 256 + 64 + 16, skipping the 2-pixel level, so 336 bytes, or 168 for
        // format 6.
        if ((h.width >> j) < 4) continue;
        sum += (pixels >> j) >> j;
    }
    return h.formatCode == 6 ? sum / 2 : sum;
}

std::optional<PictureHeader> LocatePicture(const std::uint8_t* bytes, std::size_t size,
                                           const std::vector<std::uint32_t>& offsets, std::uint32_t p) {
    // p is 1-based; 0 and values past the table give nothing.
    if (p == 0 || p > offsets.size()) return std::nullopt;
    auto header = ReadPictureHeader(bytes, size, offsets[p - 1]);
    if (!header) return std::nullopt;
    // The larger of the two, since a mip count of 0 makes the chain sum 0.
    const std::uint64_t needed = std::max(TopLevelSize(*header), MipChainSize(*header));
    if (!InBounds(size, header->pixelOffset, needed)) return std::nullopt;
    return header;
}

std::optional<PictureHeader> LocatePicture(const std::uint8_t* bytes, std::size_t size, const PictureTable& table,
                                           std::uint32_t p) {
    return LocatePicture(bytes, size, table.offsets, p);
}

}  // namespace vantrel
