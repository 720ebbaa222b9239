// A stand-in for the external texture converter, for tests. Honours the call
//   texconv -f DXT1|DXT5 INPUT.bmp -o OUTPUT_FOLDER/
// by writing OUTPUT_FOLDER/INPUT.dds (128-byte header, then the whole mip
// chain). What it does is set by a file "fake_texconv.mode" beside it:
//   encode (or no file)  encode the BMP with the built-in encoder
//   pattern              header, then chain bytes i = (7 * i + 3) mod 256
//   sleep                sleep 30 seconds, then encode
//   fail                 print to stderr and exit with status 3
//   nooutput             exit 0 without writing anything
//   short                write the header only
// Every call records its arguments and working folder in "fake_texconv.args"
// beside it, one per line.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "codecs/bmp.hpp"
#include "codecs/dds.hpp"
#include "codecs/block_encoder.hpp"
#include "base/file_io.hpp"

namespace fs = std::filesystem;
using namespace vantrel;

int main(int argc, char** argv) {
    const fs::path self(argv[0]);
    const fs::path home = self.parent_path();
    {
        std::ofstream record(home / "fake_texconv.args", std::ios::trunc);
        for (int i = 1; i < argc; ++i) record << argv[i] << "\n";
        record << "cwd=" << fs::current_path().string() << "\n";
    }
    std::string mode = "encode";
    {
        std::ifstream modeFile(home / "fake_texconv.mode");
        if (modeFile) modeFile >> mode;
    }
    if (argc != 6 || std::string(argv[1]) != "-f" || std::string(argv[4]) != "-o") {
        std::fprintf(stderr, "usage: texconv -f DXT1|DXT5 INPUT -o FOLDER\n");
        return 2;
    }
    const std::string formatName = argv[2];
    if (formatName != "DXT1" && formatName != "DXT5") return 2;
    const BlockFormat format = formatName == "DXT1" ? BlockFormat::Dxt1 : BlockFormat::Dxt5;
    const fs::path input(argv[3]);
    const fs::path output = fs::path(argv[5]) / (input.stem().string() + ".dds");

    if (mode == "fail") {
        std::fprintf(stderr, "fake converter: failing on purpose\n");
        return 3;
    }
    if (mode == "nooutput") return 0;
    if (mode == "sleep") std::this_thread::sleep_for(std::chrono::seconds(30));

    std::vector<std::uint8_t> bmp;
    BmpLayout layout;
    if (!ReadWholeFile(input, bmp) || ReadBmpLayout(bmp.data(), bmp.size(), layout) != BmpProblem::None ||
        !BmpPixelsPresent(layout, bmp.size()))
        return 4;
    const PictureRaster raster = BmpToRaster(bmp.data(), layout);
    std::vector<std::uint8_t> dds;
    if (mode == "pattern" || mode == "short") {
        const std::uint32_t levels = FullMipCount(raster.width, raster.height);
        dds = DdsHeader(raster.width, raster.height, levels, format);
        if (mode == "pattern") {
            const std::uint64_t chain = DdsChainSize(raster.width, raster.height, levels, format);
            for (std::uint64_t i = 0; i < chain; ++i) dds.push_back(static_cast<std::uint8_t>(7 * i + 3));
        }
    } else {
        // A converter takes its BMP as it is: the built-in block encoder, no colour mapping.
        const std::uint32_t levels = FullMipCount(raster.width, raster.height);
        dds = DdsHeader(raster.width, raster.height, levels, format);
        const auto chain = EncodeMipChain(raster, levels, format, EncodeQuality::Fast, 1);
        dds.insert(dds.end(), chain.begin(), chain.end());
    }
    return WriteWholeFile(output, dds) ? 0 : 5;
}
