// vantrel-cli: the editor's operations for scripting and batch work.
#include <iostream>

#include "cli/common.hpp"
#include "base/outcome_guard.hpp"

int main(int argc, char** argv) {
    CLI::App app{"vantrel-cli: browse, export and replace the contents of the game's resource packages"};
    app.require_subcommand(1);
    app.set_help_all_flag("--help-all", "Show the help of every command");
    vantrel::cli::RegisterAll(app);
    // The commands run inside parse(); one that runs out of memory is refused
    // like any other failure.
    int usage = -1;
    const vantrel::Outcome ran = vantrel::RefuseOnAllocationFailure([&] {
        try {
            app.parse(argc, argv);
        } catch (const CLI::ParseError& e) {
            const int code = app.exit(e);
            // Help and version requests end well; everything else is a usage error.
            usage = code == 0 ? 0 : vantrel::cli::kExitUsage;
        }
        return vantrel::Outcome::Ok();
    });
    if (!ran) vantrel::cli::ReportFailure(ran);
    if (usage >= 0 && ran) return usage;
    return vantrel::cli::ExitCode();
}
