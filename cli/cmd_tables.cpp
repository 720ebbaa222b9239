// make-tables: type tables for a game folder, made by looking at every entry.
#include <iostream>

#include "cli/common.hpp"
#include "session/settings.hpp"
#include "cli/progress_bar.hpp"
#include "base/file_io.hpp"
#include "package/make_tables.hpp"
#include "package/package.hpp"
#include "base/ini.hpp"

namespace vantrel::cli {

namespace {

// Order 60 places make-tables last among these registrations.
const Registration registerTables([](CLI::App& app) {
    auto* cmd = app.add_subcommand(
        "make-tables",
        "Write LINKDATA0..4.DATAINFO (and their CHT/ copies) for a game folder by looking at every entry");
    static std::string game, output, tables, language;
    static bool noTables = false;
    static unsigned threads = 0;
    cmd->add_option("GAME_FOLDER", game, "Folder with LINKDATA.IDX and LINKDATA0..4.BIN")->required();
    cmd->add_option("-o,--output", output, "Folder to write the type tables into")->required();
    cmd->add_option("--tables", tables,
                    "Folder with the type tables at hand, CHT/ and vantrel.ini (default: the folder of vantrel-cli)");
    cmd->add_option("--language", language, "Which tables at hand: ja or cht (default: the settings file's)")
        ->check(CLI::IsMember({"ja", "cht"}));
    cmd->add_flag("--no-tables", noTables, "Use no tables at hand: tell the packages apart by their files alone");
    cmd->add_option("--threads", threads, "Threads to use (default: all cores)");
    cmd->callback([] {
        PackageSession session;
        TableSearch search;
        // With no --tables the explicit folder stays empty, and the search falls back to the
        // executable's folder.
        search.explicitFolder = tables.empty() ? std::filesystem::path() : PathFromText(tables);
        search.exeFolder = ExecutableFolder();
        // false is passed here as in OpenForCommand, whose comment says the settings are then only
        // read.
        StartSession(session, search, false);
        // "ja" selects language 1 and "cht" language 0; without the flag the settings file's value
        // stays.
        if (language == "ja") session.settings.language = 1;
        if (language == "cht") session.settings.language = 0;

        MakeTablesInput input;
        input.gameFolder = PathFromText(game);
        // With --no-tables, input.existing stays empty for all five tables.
        if (!noTables)
            for (std::uint32_t k = 0; k < 5; ++k) {
                std::vector<std::uint8_t> bytes;
                if (ReadWholeFile(TypeTablePath(session.settings.tablesFolder, k, session.settings.language), bytes))
                    input.existing[k] = std::move(bytes);
            }
        MakeTablesReport report;
        Outcome made = Outcome::Ok();
        {
            ProgressBar bar;
            made = MakeTypeTables(input, report, threads, [&](std::uint32_t done, std::uint32_t total) {
                bar.Show(Say(Message(Msg::ProgressCheckEntries, {std::to_string(done), std::to_string(total)})), done,
                         total);
            });
        }
        if (!made) {
            ReportFailure(made);
            return;
        }
        // Tables are written only after every entry was checked without failure.
        if (Outcome written = WriteTypeTables(report, PathFromText(output)); !written) {
            ReportFailure(written);
            return;
        }
        const auto& s = report.shapes;
        // Turns one shape's count in report.shapes into a message argument.
        auto n = [&](EntryShape shape) { return Message(std::to_string(s[static_cast<std::size_t>(shape)])); };
        for (std::uint32_t k = 0; k < 5; ++k)
            std::cout << Say(Message(Msg::TablesCount, {std::to_string(k), std::to_string(report.tables[k].size())}))
                      << "\n";
        // The first argument says whether shapes were split using the tables at hand or by the
        // files alone.
        std::cout << Say(Message(Msg::TablesSummary,
                                 {report.countsFromTables ? Msg::TablesSplitByTables : Msg::TablesSplitByFiles,
                                  n(EntryShape::TexturePack), std::to_string(report.pictures), n(EntryShape::Model),
                                  n(EntryShape::SoundBank), std::to_string(report.streams), n(EntryShape::Empty),
                                  n(EntryShape::Other), n(EntryShape::Unreadable), std::to_string(report.changed)}))
                  << "\n";
        std::cout << Say(Message(Msg::TablesWritten, {output})) << "\n";
    });
}, 60);

}  // namespace

}  // namespace vantrel::cli
