// export-model and export-sound.
#include "cli/common.hpp"
#include "session/model_commands.hpp"
#include "session/sound_stream.hpp"
#include "base/file_io.hpp"

namespace vantrel::cli {

namespace {

const Registration registerModelsSound([](CLI::App& app) {
    {
        auto* cmd = app.add_subcommand("export-model", "Write a model entry's geometry as an OBJ text file");
        static PackageOptions options;
        static std::uint32_t entry = 0;
        static std::string output;
        AddPackageOptions(cmd, options);
        AddNumberArgument(cmd, "ENTRY", entry, "Entry number (1-based)");
        cmd->add_option("-o,--output", output, "Output file (.obj)")->required();
        cmd->callback([] {
            PackageSession session;
            if (!OpenAndLoad(session, options, entry, 0)) return;
            const Outcome written = ExportModel(session, PathFromText(output));
            if (!written) ReportFailure(written);
        });
    }
    {
        auto* cmd = app.add_subcommand(
            "export-sound", "Write one stream of a sound bank as a .kvs file (BGMLINK.G1L: stream 1 of each entry)");
        static PackageOptions options;
        static std::uint32_t entry = 0;
        static std::uint32_t stream = 0;
        static std::string output;
        AddPackageOptions(cmd, options);
        AddNumberArgument(cmd, "ENTRY", entry, "Entry number (1-based)");
        AddNumberArgument(cmd, "STREAM", stream, "Stream number inside the entry (1-based)");
        cmd->add_option("-o,--output", output, "Output file (.kvs)")->required();
        cmd->callback([] {
            PackageSession session;
            if (!OpenAndLoad(session, options, entry, stream)) return;
            const Outcome written = ExportSoundStream(session, stream, PathFromText(output));
            if (!written) ReportFailure(written);
        });
    }
});

}  // namespace

}  // namespace vantrel::cli
