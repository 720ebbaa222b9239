#pragma once
// The external texture converter: a program Plugins/texconv (Plugins\texconv.exe
// on Windows) in the executable's folder that turns a BMP into a DDS file. When
// it is there it replaces the built-in block encoder.
//
// Call: texconv -f DXT1|DXT5 INPUT.bmp -o OUTPUT_FOLDER/ ; it writes
// OUTPUT_FOLDER/INPUT.dds (the input's name without its last extension, then
// ".dds"): a 128-byte header followed by the mip chain, level 0 first.
//
// The program is started directly with an argument vector (no shell), in a
// private temporary folder of our own that also takes its input, its output
// and its console output; the executable's folder is never written. It is
// waited for by its process exit, at most the time limit given; past
// that it is killed (with any children it started in its process group).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "codecs/pixel_decode.hpp"
#include "codecs/raster.hpp"
#include "base/outcome.hpp"

namespace vantrel {

// exeFolder/Plugins/texconv (texconv.exe on Windows).
std::filesystem::path ConverterPath(const std::filesystem::path& exeFolder);

// A fresh folder only this process uses (mkdtemp under the system's temporary
// folder), removed with everything in it when the object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    bool ok() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Where the converter puts its output for an input BMP.
std::filesystem::path ConverterOutputPath(const std::filesystem::path& inputBmp,
                                          const std::filesystem::path& outputFolder);

// Runs the converter on `inputBmp` with output into `outputFolder` (also its
// working folder, where its console output goes to texconv.log) and waits for
// it to end. Refusals: the program cannot be started; it runs past the time
// limit (it is killed); it ends with a non-zero status or by a signal; it
// leaves no output file.
Outcome RunConverter(const std::filesystem::path& converter, BlockFormat format, const std::filesystem::path& inputBmp,
                     const std::filesystem::path& outputFolder, std::chrono::milliseconds timeLimit);

// EncodeWithConverter's external path: the raster goes to the converter as a
// BMP as it is given, which is already on the full colour scale (the converter
// quantises like any encoder, so it must not see the decoder's 247 for a full
// channel; see formats/colour_scale.hpp); the `count` bytes that follow the header of its DDS output (which must
// hold blocks of `format` at the raster's size) come back in `out`.
Outcome EncodeWithExternalConverter(const std::filesystem::path& program, std::chrono::milliseconds timeLimit,
                                    const PictureRaster& raster, BlockFormat format, std::uint64_t count,
                                    std::vector<std::uint8_t>& out);

// The whole DDS file the converter makes of a raster (DXT5 for picture
// export), read back into `dds`.
Outcome ConvertToDdsFile(const std::filesystem::path& program, std::chrono::milliseconds timeLimit,
                         const PictureRaster& raster, BlockFormat format, std::vector<std::uint8_t>& dds);

}  // namespace vantrel
