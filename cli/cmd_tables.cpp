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
        search.explicitFolder = tables.empty() ? std::filesystem::path() : PathFromText(tables);
        search.exeFolder = ExecutableFolder();
        StartSession(session, search, false);
        if (language == "ja") session.settings.language = 1;
        if (language == "cht") session.settings.language = 0;

        MakeTablesInput input;
        input.gameFolder = PathFromText(game);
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
                bar.Show("检查条目  " + std::to_string(done) + "/" + std::to_string(total), done, total);
            });
        }
        if (!made) {
            ReportFailure(made);
            return;
        }
        if (Outcome written = WriteTypeTables(report, PathFromText(output)); !written) {
            ReportFailure(written);
            return;
        }
        const auto& s = report.shapes;
        auto n = [&](EntryShape shape) { return std::to_string(s[static_cast<std::size_t>(shape)]); };
        for (std::uint32_t k = 0; k < 5; ++k)
            std::cout << "LINKDATA" << k << ".DATAINFO：" << report.tables[k].size() << " 个条目\n";
        std::cout << "各数据包的条目" << (report.countsFromTables ? "按现有类型表的条目数划分" : "按数据包文件划分")
                  << "；图包 " << n(EntryShape::TexturePack) << "（图片 " << report.pictures << " 张），模型 "
                  << n(EntryShape::Model) << "，声音 " << n(EntryShape::SoundBank) << "（" << report.streams
                  << " 段），空 " << n(EntryShape::Empty) << "，其他 " << n(EntryShape::Other) << "，无法读取 "
                  << n(EntryShape::Unreadable) << "；与现有类型表不同的记录 " << report.changed << " 条。\n";
        std::cout << "已写入 " << output << "（及其 CHT 子文件夹）。\n";
    });
}, 60);

}  // namespace

}  // namespace vantrel::cli
