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
        // These are statics so the capture-less callback can read what CLI11 stored during
        // parsing.
        static std::uint32_t entry = 0;
        static std::string output;
        AddPackageOptions(cmd, options);
        AddNumberArgument(cmd, "ENTRY", entry, "Entry number (1-based)");
        cmd->add_option("-o,--output", output, "Output file (.obj); - for standard output")->required();
        cmd->callback([] {
            PackageSession session;
            // A model has no sub-item, so 0 is passed where export-sound passes its stream number.
            if (!OpenAndLoad(session, options, entry, 0)) return;
            std::uint64_t bytes = 0;
            // WriteExport gets the output text, "model.obj" as a file name, and a writer that is
            // called with a path. It stores the written size in bytes, which the summary prints.
            const Outcome written = WriteExport(
                output, "model.obj", [&](const std::filesystem::path& to) { return ExportModel(session, to); }, bytes);
            // ReportFailure's result is returned, so nothing after a failed write runs.
            if (!written) return ReportFailure(written);
            PrintSummary("wrote model entry " + std::to_string(entry) + " to " + OutputName(output) + ": OBJ, " +
                         std::to_string(bytes) + " bytes");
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
        cmd->add_option("-o,--output", output, "Output file (.kvs); - for standard output")->required();
        cmd->callback([] {
            PackageSession session;
            // The stream number is used twice: OpenAndLoad checks it against the entry, then
            // ExportSoundStream writes that stream.
            if (!OpenAndLoad(session, options, entry, stream)) return;
            std::uint64_t bytes = 0;
            const Outcome written = WriteExport(
                output, "sound.kvs",
                [&](const std::filesystem::path& to) { return ExportSoundStream(session, stream, to); }, bytes);
            if (!written) return ReportFailure(written);
            PrintSummary("wrote stream " + std::to_string(stream) + " of entry " + std::to_string(entry) + " to " +
                         OutputName(output) + ": " + std::to_string(bytes) + " bytes");
        });
    }
}, 30);

}  // namespace

}  // namespace vantrel::cli
