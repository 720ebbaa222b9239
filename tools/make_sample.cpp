// Writes a synthetic game folder (packages, index, music link) and a tools
// folder (type tables, settings) for trying the editor, for tests and for
// benchmarks.
#include <CLI/CLI.hpp>
#include <iostream>

#include "tools/sample/sample_game.hpp"

int main(int argc, char** argv) {
    CLI::App app{"Writes a synthetic game folder for vantrel"};
    std::string game = "sample/game";
    std::string tools = "sample/tools";
    vantrel::sample::SampleOptions options;
    bool stored = false;
    app.add_option("--game", game, "Folder for LINKDATA*.BIN, LINKDATA.IDX and BGMLINK.G1L");
    app.add_option("--tools", tools, "Folder for the type tables (and CHT/) and vantrel.ini");
    app.add_option("--entries", options.extraEntries, "Extra entries to add to one package");
    app.add_option("--entry-size", options.extraEntrySize, "Unpacked size of each extra entry");
    app.add_option("--package", options.extraPackage, "Package that receives the extra entries")
        ->check(CLI::Range(0, 4));
    app.add_option("--chunk-size", options.extraChunkSize, "Container chunk size of the extra entries")
        ->check(CLI::Range(128u, 1u << 30));
    app.add_flag("--stored", stored, "Store the extra entries as they are instead of compressed");
    CLI11_PARSE(app, argc, argv);
    options.extraCompressed = !stored;

    const auto sample = vantrel::sample::BuildSampleGame(options);
    if (!vantrel::sample::WriteSampleGame(sample, game, tools)) {
        std::cerr << "could not write the sample folders\n";
        return 1;
    }
    std::cout << "game folder: " << game << "\ntools folder: " << tools << "\n";
    return 0;
}
