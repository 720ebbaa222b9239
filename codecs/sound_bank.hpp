#pragma once
// Sound streams: "KOVS", a payload length, 24 further header bytes, the
// payload. A sound bank holds streams back to back, each on a 256-byte step.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel {

inline constexpr std::uint32_t kSoundMagic = 0x53564F4B;  // "KOVS"
inline constexpr std::uint32_t kStreamHeaderSize = 32;

// Positions of the chunks that begin with "KOVS", walking from 0 by each
// chunk's length (payload + 32) rounded up to 256. The walk ends at the end of
// the entry, when fewer than 8 bytes remain, or when a step would leave it.
std::vector<std::uint32_t> ScanSoundBank(const std::uint8_t* bytes, std::size_t size);

// The length of the stream whose header is at `position`: its payload length
// + 32. Nothing when the 8 header bytes it is read from lie outside the buffer.
std::optional<std::uint64_t> StreamLength(const std::uint8_t* bytes, std::size_t size, std::uint64_t position);

// True when the bytes are one whole sound stream: "KOVS", then a payload
// length, and at least payload + 32 bytes in all (fill bytes may follow).
bool IsWholeStream(const std::uint8_t* bytes, std::size_t size);

}  // namespace vantrel
