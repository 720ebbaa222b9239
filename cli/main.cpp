// vantrel-cli: the editor's operations for scripting and batch work.
#include <iostream>
#include <string>

#include "cli/common.hpp"
#include "base/outcome_guard.hpp"

#ifndef VANTREL_VERSION
#define VANTREL_VERSION "unknown"
#endif

int main(int argc, char** argv) {
    CLI::App app{"vantrel-cli: browse, export and replace the contents of the game's resource packages"};
    app.require_subcommand(1);
    app.set_help_all_flag("--help-all", "Show the help of every command");
    app.set_version_flag("--version", "vantrel-cli " VANTREL_VERSION);
    vantrel::cli::RegisterAll(app);
    // A mistyped command: name the closest one instead of a bare parse error.
    bool known = false;
    if (argc > 1)
        for (const CLI::App* sub : app.get_subcommands({})) known = known || sub->get_name() == argv[1];
    if (argc > 1 && argv[1][0] != '-' && !known) {
        const std::string closest = vantrel::cli::ClosestCommand(app, argv[1]);
        std::cerr << "vantrel-cli: unknown command '" << argv[1] << "'";
        if (!closest.empty()) std::cerr << "; did you mean '" << closest << "'?";
        std::cerr << "\nRun 'vantrel-cli --help' for the list of commands.\n";
        return vantrel::cli::kExitUsage;
    }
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
