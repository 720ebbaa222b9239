// vantrel-cli: the editor's operations for scripting and batch work.
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "cli/common.hpp"
#include "base/outcome_guard.hpp"

#ifndef VANTREL_VERSION
#define VANTREL_VERSION "unknown"
#endif

namespace {

// The language the messages take, settled before the command line is parsed
// (the commands check their arguments while it is): the last --ui-lang, else
// VANTREL_UI_LANG, else Chinese. A bad --ui-lang is left to the parser, which
// refuses it; a bad environment value is refused here. Returns false then.
bool ChooseUiLanguage(int argc, char** argv) {
    using vantrel::UiLanguage;
    std::string chosen;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") break;
        if (arg == "--ui-lang" && i + 1 < argc) chosen = argv[++i];
        else if (arg.rfind("--ui-lang=", 0) == 0) chosen = arg.substr(10);
    }
    UiLanguage language = UiLanguage::Chinese;
    if (!chosen.empty()) {
        if (vantrel::ParseUiLanguage(chosen, language)) vantrel::cli::CliLanguage() = language;
        return true;
    }
    const char* env = std::getenv("VANTREL_UI_LANG");
    if (env == nullptr || *env == '\0') return true;
    if (!vantrel::ParseUiLanguage(env, language)) {
        // Which language was meant is not known: the refusal is given in both.
        const vantrel::Message refusal(vantrel::Msg::CliBadUiLanguage, {env});
        std::cerr << vantrel::MessageText(refusal) << "\n"
                  << vantrel::MessageText(refusal, UiLanguage::English) << "\n";
        return false;
    }
    vantrel::cli::CliLanguage() = language;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!ChooseUiLanguage(argc, argv)) return vantrel::cli::kExitUsage;
    CLI::App app{"vantrel-cli: browse, export and replace the contents of the game's resource packages"};
    app.require_subcommand(1);
    app.set_help_all_flag("--help-all", "Show the help of every command");
    app.set_version_flag("--version", "vantrel-cli " VANTREL_VERSION);
    // Taken before or after the command's name.
    app.fallthrough();
    static std::string uiLang;
    app.add_option("--ui-lang", uiLang,
                   "Language of messages, progress and summaries: zh (default) or en; "
                   "default from the environment variable VANTREL_UI_LANG")
        ->check(CLI::IsMember({"zh", "en"}));
    vantrel::cli::RegisterAll(app);
    // A mistyped command: name the closest one instead of a bare parse error.
    // The command is the first argument that is not the language option.
    int first = 1;
    while (first < argc && std::string_view(argv[first]).rfind("--ui-lang", 0) == 0)
        first += std::string_view(argv[first]) == "--ui-lang" ? 2 : 1;
    bool known = false;
    if (first < argc)
        for (const CLI::App* sub : app.get_subcommands({})) known = known || sub->get_name() == argv[first];
    if (first < argc && argv[first][0] != '-' && !known) {
        const std::string closest = vantrel::cli::ClosestCommand(app, argv[first]);
        std::cerr << "vantrel-cli: unknown command '" << argv[first] << "'";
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
