#pragma once
// What an entry holds, decided from its first four bytes.
#include <cstddef>
#include <cstdint>

namespace vantrel {

enum class ContentKind : std::uint32_t { Other = 0, TexturePack = 1, Model = 2, SoundBank = 3 };

ContentKind ClassifyContent(const std::uint8_t* bytes, std::size_t size);

}  // namespace vantrel
