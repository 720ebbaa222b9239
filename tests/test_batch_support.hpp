#pragma once
// Shared pieces of the batch tests: the files of a folder, pictures of the
// packages as the editor decodes them, edited BMPs.
#include <map>
#include <string>
#include <vector>

#include "batch/batch.hpp"
#include "codecs/bmp.hpp"
#include "codecs/content.hpp"
#include "codecs/pixel_decode.hpp"
#include "codecs/texture_pack.hpp"
#include "package/in_place.hpp"
#include "tests/test_save_support.hpp"

namespace vantrel::test {

// Every file of a folder by name, with its bytes.
inline std::map<std::string, Bytes> FolderFiles(const fs::path& folder) {
    std::map<std::string, Bytes> files;
    for (const auto& f : fs::directory_iterator(folder)) files[f.path().filename().string()] = ReadAll(f.path());
    return files;
}

// Picture p of entry e as the reader decodes it, through a fresh open.
inline std::vector<PictureRaster> DecodedPictures(const SampleFolder& folder, int k, std::uint32_t e) {
    PackageSession s;
    folder.Load(s, k, e);
    std::vector<PictureRaster> pictures;
    for (std::uint32_t p = 1; p <= s.current.subItemCount; ++p) {
        const auto r = DecodePicture(s.current, p);
        EXPECT_TRUE(r.has_value()) << "entry " << e << " picture " << p;
        pictures.push_back(r.value_or(PictureRaster{}));
    }
    return pictures;
}

// A raster with every pixel changed in a way that survives block encoding:
// the picture's colours inverted.
inline PictureRaster Edited(const PictureRaster& r, std::uint8_t salt = 0) {
    PictureRaster out = r;
    for (std::size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] = static_cast<std::uint8_t>(i % 4 == 3 ? out.pixels[i] : (255 - out.pixels[i]) ^ salt);
    return out;
}

inline void WriteBmp(const fs::path& path, const PictureRaster& r) {
    const auto bytes = RasterBmpBytes(r);
    ASSERT_TRUE(bytes.has_value());
    WriteAll(path, *bytes);
}

inline BatchControl Threads(unsigned threads) {
    BatchControl c;
    c.threads = threads;
    return c;
}

}  // namespace vantrel::test
