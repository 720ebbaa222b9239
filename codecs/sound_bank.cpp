/*
 * Finds sound streams in a bank and checks single streams, using the 32-bit little-endian payload
 * length stored 4 bytes into each stream header.
 */
#include "codecs/sound_bank.hpp"

#include "base/bytes.hpp"

namespace vantrel {

std::vector<std::uint32_t> ScanSoundBank(const std::uint8_t* bytes, std::size_t size) {
    std::vector<std::uint32_t> positions;
    std::uint64_t pos = 0;
    // InBounds ensures the magic and the length word can both be read.
    while (pos < size && InBounds(size, pos, 8)) {
        if (LoadLE32(bytes + pos) == kSoundMagic) positions.push_back(static_cast<std::uint32_t>(pos));
        // 64-bit arithmetic: a payload length near 2^32 steps past the entry
        // instead of wrapping around to a small step.
        const std::uint64_t step = RoundUp64(static_cast<std::uint64_t>(LoadLE32(bytes + pos + 4)) + 32, 256);
        pos += step;
    }
    return positions;
}

std::optional<std::uint64_t> StreamLength(const std::uint8_t* bytes, std::size_t size, std::uint64_t position) {
    std::uint32_t payload = 0;
    if (!InBounds(size, position, 8) || !ReadLE32(bytes, size, position + 4, payload)) return std::nullopt;
    // The sum is taken in 64 bits, so a payload near 2^32 cannot wrap.
    return std::uint64_t{payload} + kStreamHeaderSize;
}

bool IsWholeStream(const std::uint8_t* bytes, std::size_t size) {
    if (size < 8 || LoadLE32(bytes) != kSoundMagic) return false;
    const auto length = StreamLength(bytes, size, 0);
    // Trailing fill bytes are allowed; only too few bytes fail.
    return length && *length <= size;
}

}  // namespace vantrel
