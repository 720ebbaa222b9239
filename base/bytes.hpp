/*
 * Byte-order helpers for fixed-width integers. The Load and Store functions read or write at a raw
 * pointer and rely on the caller to have the bytes there. ReadLE32 checks the range with InBounds
 * first and leaves out untouched when the check fails. RoundUp and RoundUp64 give the nearest
 * multiple at or above a value.
 */
#pragma once
// Bounds-checked little- and big-endian access to byte buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vantrel {

// Byte 0 is least significant: the bytes 01 02 03 04 give 0x04030201.
inline std::uint32_t LoadLE32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// Byte 0 is most significant: the same bytes 01 02 03 04 give 0x01020304.
inline std::uint32_t LoadBE32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[3]) | (static_cast<std::uint32_t>(p[2]) << 8) |
           (static_cast<std::uint32_t>(p[1]) << 16) | (static_cast<std::uint32_t>(p[0]) << 24);
}
inline std::uint16_t LoadLE16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline void StoreLE32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}
inline void StoreBE32(std::uint8_t* p, std::uint32_t v) {
    p[3] = static_cast<std::uint8_t>(v);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[0] = static_cast<std::uint8_t>(v >> 24);
}

// True when [pos, pos + count) lies inside a buffer of `size` bytes, without overflow.
inline bool InBounds(std::uint64_t size, std::uint64_t pos, std::uint64_t count) {
    // Checking pos <= size first keeps size - pos from wrapping, so a huge pos or count cannot
    // pass through overflow; pos == size with count 0 is in bounds.
    return pos <= size && count <= size - pos;
}

// Reads a little-endian u32 at `pos` when it lies wholly inside the buffer.
inline bool ReadLE32(const std::uint8_t* data, std::size_t size, std::uint64_t pos, std::uint32_t& out) {
    if (!InBounds(size, pos, 4)) return false;
    out = LoadLE32(data + pos);
    return true;
}

// Example: RoundUp(10, 4) has rest 2 and gives 12; a value that is already a multiple comes back
// unchanged.
inline std::uint32_t RoundUp(std::uint32_t value, std::uint32_t multiple) {
    const std::uint32_t rest = value % multiple;
    return rest == 0 ? value : value + (multiple - rest);
}
inline std::uint64_t RoundUp64(std::uint64_t value, std::uint64_t multiple) {
    const std::uint64_t rest = value % multiple;
    return rest == 0 ? value : value + (multiple - rest);
}

}  // namespace vantrel
