/*
 * Sorts an entry into one kind by its first bytes, testing in a fixed order: texture pack first,
 * then the model tag, then the sound magic.
 */
#include "codecs/content.hpp"

#include "base/bytes.hpp"
#include "codecs/sound_bank.hpp"
#include "codecs/texture_pack.hpp"

namespace vantrel {

ContentKind ClassifyContent(const std::uint8_t* bytes, std::size_t size) {
    if (size < 4) return ContentKind::Other;
    const std::uint32_t word = LoadLE32(bytes);
    if (IsTexturePack(bytes, size)) return ContentKind::TexturePack;
    // Only the top three bytes must match the tag; the low byte may be anything.
    if ((word & 0xFFFFFF00u) == 0x47314D00u) return ContentKind::Model;
    if (word == kSoundMagic) return ContentKind::SoundBank;
    return ContentKind::Other;
}

}  // namespace vantrel
