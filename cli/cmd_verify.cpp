// verify: reads every entry of a package and reports what is damaged.
#include <iostream>

#include "cli/common.hpp"
#include "cli/progress_bar.hpp"
#include "package/package.hpp"
#include "package/save.hpp"
#include "package/verify.hpp"

namespace vantrel::cli {

namespace {

void PrintReport(const PackageSession& session, const VerifyReport& report) {
    for (const VerifyFinding& f : report.findings) {
        const std::string where = f.entryNumber == 0 ? "数据包" : "条目 " + EntryNumberText(f.entryNumber);
        std::cout << where << (f.damaged ? "：损坏：" : "：提示：") << f.what << "\n";
    }
    const auto& k = report.shapes;
    auto n = [&](EntryShape s) { return std::to_string(k[static_cast<std::size_t>(s)]); };
    std::cout << session.package->fileName << "：检查了 " << report.entries << " 个条目（存储 " << report.storedBytes
              << " 字节，解压后 " << report.contentBytes << " 字节）：图包 " << n(EntryShape::TexturePack) << "，模型 "
              << n(EntryShape::Model) << "，声音 " << n(EntryShape::SoundBank) << "，空 " << n(EntryShape::Empty)
              << "，其他 " << n(EntryShape::Other) << "，无法读取 " << n(EntryShape::Unreadable) << "。\n";
    if (report.Clean())
        std::cout << "未发现损坏" << (report.remarks ? "（提示 " + std::to_string(report.remarks) + " 条）" : "") << "。\n";
    else
        std::cout << "发现损坏：" << report.damagedEntries << " 处。\n";
}

const Registration registerVerify([](CLI::App& app) {
    auto* cmd = app.add_subcommand("verify", "Read every entry and check the package, its index and type table; "
                                             "exit 1 when anything is damaged");
    static PackageOptions options;
    static unsigned threads = 0;
    AddPackageOptions(cmd, options);
    cmd->add_option("--threads", threads, "Threads to use (default: all cores)");
    cmd->callback([] {
        PackageSession session;
        if (!OpenForCommand(session, options)) return;
        VerifyReport report;
        const Package& package = *session.package;
        if (package.isMusicLink()) {
            report = VerifyMusicLink(package.path);
        } else {
            ProgressBar bar;
            VerifyInput input;
            input.packagePath = package.path;
            input.records = std::span<const IndexRecord>(package.indexTable)
                                .subspan(package.firstIndex[package.packageNumber], package.entryCount);
            input.typeTable = package.typeTableBytes;
            report = VerifyPackage(input, threads, [&](std::uint32_t done, std::uint32_t total) {
                bar.Show("检查条目  " + std::to_string(done) + "/" + std::to_string(total), done, total);
            });
            bar.Done();
        }
        PrintReport(session, report);
        if (!report.Clean()) ExitCode() = kExitFailed;
    });
}, 50);

}  // namespace

}  // namespace vantrel::cli
