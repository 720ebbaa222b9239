// export-picture.

#include "cli/common.hpp"
#include "session/picture_export.hpp"
#include "base/file_io.hpp"
#include "base/text.hpp"

namespace vantrel::cli {

namespace {

bool IsDdsName(const std::filesystem::path& path) {
    return LowerExtension(path) == "dds";
}

const Registration registerPictures([](CLI::App& app) {
    auto* cmd = app.add_subcommand("export-picture",
                                   "Write a picture of a texture pack to a BMP (32-bit, top-down) or, for a .dds "
                                   "name, a DXT5 DDS file with its full mip chain");
    static PackageOptions options;
    static std::uint32_t entry = 0;
    static std::uint32_t picture = 0;
    static std::string output;
    static std::string quality;
    AddPackageOptions(cmd, options);
    AddNumberArgument(cmd, "ENTRY", entry, "Entry number (1-based)");
    AddNumberArgument(cmd, "PICTURE", picture, "Picture number inside the texture pack (1-based)");
    cmd->add_option("-o,--output", output, "Output file: .dds writes DDS, anything else BMP")->required();
    cmd->add_option("--quality", quality,
                    "DDS block encoding: best (slow) or fast (default); ignored when Plugins/texconv is used")
        ->check(CLI::IsMember({"best", "fast"}));
    cmd->callback([] {
        PackageSession session;
        if (!OpenAndLoad(session, options, entry, picture)) return;
        if (quality == "best") session.settings.encoder.quality = EncodeQuality::Best;
        if (quality == "fast") session.settings.encoder.quality = EncodeQuality::Fast;
        const std::filesystem::path target = PathFromText(output);
        const Outcome written =
            ExportPicture(session, picture, target, IsDdsName(target) ? PictureFileKind::Dds : PictureFileKind::Bmp);
        if (written) return;
        ReportFailure(written, session.current.kind != ContentKind::TexturePack
                                   ? Message(Msg::CliNotTexturePack, {std::to_string(entry)})
                                   : Message(Msg::CliPictureMissing, {std::to_string(picture),
                                                                      std::to_string(session.current.subItemCount)}));
    });
});

}  // namespace

}  // namespace vantrel::cli
