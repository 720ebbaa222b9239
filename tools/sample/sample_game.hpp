#pragma once
// A synthetic but complete game folder: LINKDATA.IDX, LINKDATA0..4.BIN (entries
// on 2048-byte boundaries, entry 1 at offset 0), BGMLINK.G1L, and a tools
// folder with both type-table variants and vantrel.ini.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/sample/content.hpp"

namespace vantrel::sample {

struct SampleEntry {
    std::uint32_t typeCode = 5;
    std::uint32_t subItems = 0;  // listed in the type record for codes 1 and 3
    Bytes content;               // unpacked
    bool compressed = false;
    bool bigEndian = false;       // container byte order when compressed
    std::uint32_t chunkSize = 0;  // container chunk size when compressed
    std::string what;             // short description for people reading tests
};

struct SampleOptions {
    // Extra entries appended to package `extraPackage` (for benchmarks).
    std::uint32_t extraEntries = 0;
    std::uint32_t extraEntrySize = 64 * 1024;
    std::uint32_t extraPackage = 0;
    bool extraCompressed = true;
    std::uint32_t extraChunkSize = 32768;
    // With a count, the extra entries are texture packs of that many square
    // pictures of 2^extraPictureLog2 pixels (32-bit, DXT1 and DXT5 in turn)
    // instead of pattern bytes.
    std::uint32_t extraPictures = 0;
    std::uint32_t extraPictureLog2 = 6;
    std::uint64_t seed = 7;
};

struct SampleGame {
    std::array<std::vector<SampleEntry>, 5> packages;
    std::vector<Bytes> musicStreams;
    SampleOptions options;
};

// Numbers of the notable entries of package 0.
namespace entry0 {
inline constexpr std::uint32_t kPackRaw = 1;          // texture pack: formats 1, 6, 5 (3 pictures)
inline constexpr std::uint32_t kPackCompressed = 2;   // texture pack in a little-endian container
inline constexpr std::uint32_t kModel = 3;            // two vertex buffers with strips
inline constexpr std::uint32_t kSoundBank = 4;        // streams of payload 224, 225, 300, 1000
inline constexpr std::uint32_t kEmpty = 5;            // type 255, no bytes
inline constexpr std::uint32_t kUnlisted = 6;         // a type code with no item
inline constexpr std::uint32_t kBigEndian = 7;        // misc data in a big-endian container
inline constexpr std::uint32_t kOddSize = 8;          // compressed, size not a multiple of 4
inline constexpr std::uint32_t kUnknownType = 9;      // type 0
inline constexpr std::uint32_t kMotion = 10;          // 4096 bytes, stored as is
inline constexpr std::uint32_t kMusic = 11;           // type 6
inline constexpr std::uint32_t kSoundCompressed = 12; // sound bank in a container
inline constexpr std::uint32_t kPackShortList = 13;   // type table lists 4 pictures, the pack holds 2
inline constexpr std::uint32_t kModelCompressed = 14; // model in a container, no chunk after geometry
}  // namespace entry0

// The sample's contents, in memory (extra entries are made while writing).
SampleGame BuildSampleGame(const SampleOptions& options = {});

// Content of extra entry i (0-based).
Bytes ExtraEntryContent(const SampleOptions& options, std::uint32_t i);

// Writes the game files into `gameFolder` and the type tables and settings
// into `toolsFolder` (created as needed). False on any write failure.
bool WriteSampleGame(const SampleGame& game, const std::filesystem::path& gameFolder,
                     const std::filesystem::path& toolsFolder);

// A little-endian container rewritten with every word in big-endian order.
Bytes ToBigEndianContainer(Bytes littleEndian);

// The stored form of an entry (its container, or the content itself).
Bytes StoredForm(const SampleEntry& entry);

}  // namespace vantrel::sample
