// vantrel-cli: the editor's operations for scripting and batch work.
#include <iostream>

#include "cli/common.hpp"

int main(int argc, char** argv) {
    CLI::App app{"vantrel-cli: browse, export and replace the contents of the game's resource packages"};
    app.require_subcommand(1);
    app.set_help_all_flag("--help-all", "Show the help of every command");
    vantrel::cli::RegisterAll(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        // Help and version requests end well; everything else is a usage error.
        return code == 0 ? 0 : vantrel::cli::kExitUsage;
    }
    return vantrel::cli::ExitCode();
}
