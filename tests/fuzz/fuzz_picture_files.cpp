// BMP and DDS files imported over a picture: a refused import stages nothing
// and leaves the loaded entry as it was; an accepted one stages a raster of
// exactly the picture's size and changes nothing else.
#include <fstream>

#include "session/picture_import.hpp"
#include "codecs/texture_pack.hpp"
#include "session/staging.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tools/sample/content.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // A 32-bit 8x8, a DXT1 8x4 and a DXT5 4x8 picture.
    static const fuzz::Bytes pack =
        sample::MakeTexturePack({{1, 3, 3, 1, 0x00111000, 1}, {6, 3, 2, 2, 0x00111000, 2}, {5, 2, 3, 2, 0, 3}});
    const std::uint32_t p = 1 + data[0] % 3;
    const bool dds = (data[0] & 0x80) != 0;

    const std::filesystem::path file = fuzz::ScratchFolder() / (dds ? "picture.dds" : "picture.bmp");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    PackageSession s;
    s.currentEntryNumber = 1;
    s.current.bytes = pack;
    s.current.size = static_cast<std::uint32_t>(pack.size());
    s.current.kind = ContentKind::TexturePack;
    const PictureTable table = ReadPictureTable(pack.data(), pack.size());
    s.current.subItemCount = table.count;
    s.current.subItemOffsets = table.offsets;
    s.current.loaded = true;

    const Outcome imported = ImportPicture(s, 1, p, file);
    FUZZ_CHECK(s.current.bytes == pack);
    if (!imported) {
        FUZZ_CHECK(!AnythingStaged(s));
        FUZZ_CHECK(!s.flags.saveEnabled);
        return 0;
    }
    const StagedPictureSlot* slot = FindStagedPicture(s, 1, p);
    FUZZ_CHECK(slot != nullptr);
    const auto header = LocatePicture(pack.data(), pack.size(), table, p);
    FUZZ_CHECK(slot->raster().width == header->width && slot->raster().height == header->height);
    FUZZ_CHECK(slot->raster().pixels.size() == static_cast<std::size_t>(header->width) * header->height * 4);
    return 0;
}
