// export-picture.

#include <optional>

#include "base/messages.hpp"
#include "cli/common.hpp"
#include "codecs/dds.hpp"
#include "codecs/texture_pack.hpp"
#include "session/picture_export.hpp"
#include "session/picture_formats.hpp"
#include "base/file_io.hpp"
#include "base/text.hpp"

namespace vantrel::cli {

namespace {

// Code 1 is 32-bit and 6 is DXT1. Every other code is labelled DXT5, including codes this function
// does not list.
const char* FormatName(std::uint32_t code) {
    if (code == 1) return "32-bit";
    if (code == 6) return "DXT1";
    return "DXT5";
}

// The file format: --format, else the output's extension (bmp, dds, png in any
// letter case); nothing when neither names one.
std::optional<PictureFileKind> ChooseKind(const std::string& format, const std::string& output) {
    // --format wins. Otherwise the output's extension is used: "Out.PNG" yields "png". An output
    // of "-" with no --format yields an empty name and so no kind.
    const std::string name = format.empty() ? (output == "-" ? std::string() : LowerExtension(PathFromText(output)))
                                            : format;
    if (name == "bmp") return PictureFileKind::Bmp;
    if (name == "dds") return PictureFileKind::Dds;
    if (name == "png") return PictureFileKind::Png;
    return std::nullopt;
}

const Registration registerPictures([](CLI::App& app) {
    auto* cmd = app.add_subcommand("export-picture",
                                   "Write a picture of a texture pack as BMP (32-bit, top-down), PNG (8-bit RGBA) or "
                                   "DDS (the stored blocks and mip levels, or 32-bit pixels, unchanged)");
    static PackageOptions options;
    static std::uint32_t entry = 0;
    static std::uint32_t picture = 0;
    static std::string output;
    static std::string format;
    static std::string quality;
    AddPackageOptions(cmd, options);
    AddNumberArgument(cmd, "ENTRY", entry, "Entry number (1-based)");
    AddNumberArgument(cmd, "PICTURE", picture, "Picture number inside the texture pack (1-based)");
    cmd->add_option("-o,--output", output, "Output file (.bmp, .dds or .png); - for standard output")->required();
    cmd->add_option("--format", format, "bmp, dds or png (default: by the output file's extension)")
        ->check(CLI::IsMember({"bmp", "dds", "png"}));
    cmd->add_option("--quality", quality,
                    "Block encoding of DDS files for DXT pictures smaller than 4x4 pixels: best or fast (default)")
        ->check(CLI::IsMember({"best", "fast"}));
    cmd->callback([] {
        // The kind is settled before the package is opened, so an unusable name fails without
        // reading anything.
        const auto kind = ChooseKind(format, output);
        if (!kind) {
            ReportFailure(Outcome::Fail(Msg::CliPictureFormat, {OutputName(output)}));
            return;
        }
        PackageSession session;
        if (!OpenAndLoad(session, options, entry, picture)) return;
        // Both values are applied explicitly. Without --quality, the settings' encoder quality
        // stays.
        if (quality == "best") session.settings.encoder.quality = EncodeQuality::Best;
        if (quality == "fast") session.settings.encoder.quality = EncodeQuality::Fast;
        // Indexed by the enum's integer value, which assumes Bmp, Dds and Png are 0, 1 and 2 in
        // that order.
        static constexpr const char* kNames[] = {"picture.bmp", "picture.dds", "picture.png"};
        std::uint64_t bytes = 0;
        const Outcome written = WriteExport(
            output, kNames[static_cast<int>(*kind)],
            [&](const std::filesystem::path& to) { return ExportPicture(session, picture, to, *kind); }, bytes);
        if (!written) {
            // The detail depends on what was loaded: a wrong entry kind names the entry, while a
            // texture pack without that picture names the picture and how many sub-items the pack
            // has.
            ReportFailure(written, session.current.kind != ContentKind::TexturePack
                                       ? Message(Msg::CliNotTexturePack, {std::to_string(entry)})
                                       : Message(Msg::CliPictureMissing, {std::to_string(picture),
                                                                          std::to_string(session.current.subItemCount)}));
            return;
        }
        // The header is located again in the loaded entry bytes only to describe the picture. When
        // it cannot be found, the size and format part is left out of the summary.
        const auto header = LocatePicture(session.current.bytes.data(), session.current.size,
                                          session.current.subItemOffsets, picture);
        std::string what = "wrote picture " + std::to_string(picture) + " of entry " + std::to_string(entry);
        if (header)
            what += " (" + std::to_string(header->width) + "x" + std::to_string(header->height) + " " +
                    FormatName(header->formatCode) + ")";
        std::string form = *kind == PictureFileKind::Bmp ? "BMP" : *kind == PictureFileKind::Png ? "PNG" : "DDS";
        // For DDS whose data StoredPictureDds reports as stored, the summary says so. A 32-bit
        // picture shows "as stored", and a block picture shows its level count, e.g. 3 gives
        // "(stored blocks, 3 levels)" and 1 gives "1 level".
        if (*kind == PictureFileKind::Dds && header && StoredPictureDds(session.current, picture))
            form += header->formatCode == 1 ? " (32-bit, as stored)"
                                             : " (stored blocks, " + std::to_string(DdsSharedLevels(*header)) +
                                                   (DdsSharedLevels(*header) == 1 ? " level)" : " levels)");
        PrintSummary(what + " to " + OutputName(output) + ": " + form + ", " + std::to_string(bytes) + " bytes");
    });
}, 20);

}  // namespace

}  // namespace vantrel::cli
