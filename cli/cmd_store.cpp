// list, info and export-data.
#include <cstdio>
#include <iostream>

#include "cli/common.hpp"
#include "session/data_block.hpp"
#include "codecs/texture_pack.hpp"
#include "base/file_io.hpp"
#include "package/package.hpp"
#include "session/catalog.hpp"
#include "session/entry.hpp"

namespace vantrel::cli {

namespace {

// ContentKind::Other, and any value not listed, prints as "other".
const char* KindName(ContentKind kind) {
    switch (kind) {
        case ContentKind::TexturePack: return "texture pack";
        case ContentKind::Model: return "model";
        case ContentKind::SoundBank: return "sound bank";
        case ContentKind::Other: break;
    }
    return "other";
}

// Any code other than 1 or 6 prints as DXT5; PrintInfo prints the numeric code beside the name.
const char* FormatName(std::uint32_t code) {
    if (code == 1) return "32-bit BGRA";
    if (code == 6) return "DXT1";
    return "DXT5";
}

// Sub-items are numbered from 1 up to childCount, indented under their entry.
void PrintTree(const EntryCatalog& catalog) {
    std::cout << catalog.rootLabel << "\n";
    for (const CatalogEntry& entry : catalog.entries) {
        std::cout << "  " << entry.label << "\n";
        for (std::uint32_t i = 1; i <= entry.childCount(); ++i) std::cout << "    " << SubItemLabel(entry, i) << "\n";
    }
}

// What a type-table code names, for scripts.
const char* TypeName(std::uint32_t code) {
    switch (code) {
        case 0: return "unknown";
        case 1: return "texture pack";
        case 2: return "model";
        case 3: return "sound bank";
        case 4: return "motion";
        case 5: return "misc";
        case 6: return "music";
        case 255: return "empty";
        default: return "other";
    }
}

// The entry tree as one JSON object: the file, then per entry its number,
// label, kind (by the type table; "music stream" in BGMLINK.G1L) and the
// number of its pictures or streams.
void PrintTreeJson(const PackageSession& s) {
    const EntryCatalog& catalog = s.catalog;
    std::cout << "{\"file\": " << JsonString(catalog.rootLabel) << ", \"entries\": [";
    bool first = true;
    for (const CatalogEntry& entry : catalog.entries) {
        // Every entry of a music link is a music stream, so no type table is read for it.
        const char* kind = "music stream";
        if (!s.isMusicLink()) {
            // entry.value is the 0-based entry index; when no record is found, the kind is
            // "unknown".
            const auto record = ReadEntryTypeRecord(*s.package, entry.value);
            kind = record ? TypeName(record->code) : "unknown";
        }
        // number is value + 1, the same 1-based numbering that info and export-data accept.
        std::cout << (first ? "\n  " : ",\n  ") << "{\"number\": " << entry.value + 1
                  << ", \"label\": " << JsonString(entry.label) << ", \"kind\": " << JsonString(kind)
                  << ", \"subItems\": " << entry.childCount() << "}";
        first = false;
    }
    // With no entries the output is {"file": ..., "entries": []}.
    std::cout << (first ? "]}\n" : "\n]}\n");
}

// Prints index-record fields when RecordForEntry finds a record; otherwise it prints the loaded
// entry's own offset and size.
void PrintInfo(const PackageSession& s) {
    const CurrentEntry& e = s.current;
    std::cout << "entry: " << s.currentEntryNumber << "/" << s.openEntryCount() << "\n";
    if (const IndexRecord* r = RecordForEntry(s, s.currentEntryNumber)) {
        std::cout << "offset: " << r->offset << "\nsize: " << r->size << "\nstored size: " << r->storedSize
                  << "\ncompressed: " << r->compressed << "\n";
    } else {
        std::cout << "stream offset: " << e.offset << "\nsize: " << e.size << "\n";
    }
    std::cout << "kind: " << KindName(e.kind) << "\n";
    if (e.kind == ContentKind::TexturePack) {
        std::cout << "pictures: " << e.subItemCount << "\n";
        // Pictures are numbered from 1 when passed to LocatePicture, while subItemOffsets is
        // indexed from 0 in the stream loop below.
        for (std::uint32_t p = 1; p <= e.subItemCount; ++p) {
            const auto h = LocatePicture(e.bytes.data(), e.size, e.subItemOffsets, p);
            // snprintf cuts a longer line to 159 characters.
            char line[160];
            if (h)
                std::snprintf(line, sizeof line, "  %u: %ux%u %s (format %u), %u mip levels, pixel data at %llu", p,
                              h->width, h->height, FormatName(h->formatCode), h->formatCode, h->mipLevelCount,
                              static_cast<unsigned long long>(h->pixelOffset));
            else
                std::snprintf(line, sizeof line, "  %u: no picture (header or pixel data outside the entry)", p);
            std::cout << line << "\n";
        }
    } else if (e.kind == ContentKind::SoundBank) {
        std::cout << "streams: " << e.subItemCount << "\n";
        for (std::uint32_t i = 0; i < e.subItemCount; ++i) {
            const std::uint32_t at = e.subItemOffsets[i];
            std::uint32_t payload = 0;
            // Reads a little-endian 32-bit length at offset at+4, but only when all 8 header bytes
            // lie inside the entry; otherwise it prints 0. The 64-bit sum avoids wrapping when at
            // is near 2^32. Bytes 10 02 00 00 give 528.
            if (static_cast<std::uint64_t>(at) + 8 <= e.size)
                payload = static_cast<std::uint32_t>(e.bytes[at + 4] | (e.bytes[at + 5] << 8) |
                                                     (e.bytes[at + 6] << 16) | (e.bytes[at + 7] << 24));
            std::cout << "  " << i + 1 << ": at " << at << ", payload " << payload << " bytes\n";
        }
    }
}

// Order 10 places these commands first among the registered ones.
const Registration registerStore([](CLI::App& app) {
    {
        auto* cmd = app.add_subcommand("list", "Print the entry tree of a package");
        static PackageOptions options;
        static bool json = false;
        AddPackageOptions(cmd, options);
        cmd->add_flag("--json", json,
                      "Print one JSON object: file, entries with number, label, kind and subItems (pictures or streams)");
        cmd->callback([] {
            PackageSession session;
            if (!OpenForCommand(session, options)) return;
            // The open labelled the entries in Chinese, as the editor does.
            if (CliLanguage() != UiLanguage::Chinese) {
                if (Outcome built = BuildCatalog(*session.package, session.settings.settingsPath, session.catalog,
                                                 CliLanguage());
                    !built)
                    return ReportFailure(built);
            }
            if (json)
                PrintTreeJson(session);
            else
                PrintTree(session.catalog);
        });
    }
    {
        auto* cmd = app.add_subcommand("info", "Print an entry's index record, kind, pictures or streams");
        static PackageOptions options;
        static std::uint32_t entry = 0;
        AddPackageOptions(cmd, options);
        AddNumberArgument(cmd, "ENTRY", entry, "Entry number (1-based)");
        cmd->callback([] {
            PackageSession session;
            // OpenAndLoad refuses entry 0 or an entry past the count, with an exit failure.
            if (!OpenAndLoad(session, options, entry, 0)) return;
            PrintInfo(session);
        });
    }
    {
        auto* cmd = app.add_subcommand("export-data", "Write an entry's unpacked content to a file");
        static PackageOptions options;
        static std::uint32_t entry = 0;
        static std::string output;
        AddPackageOptions(cmd, options);
        AddNumberArgument(cmd, "ENTRY", entry, "Entry number (1-based)");
        cmd->add_option("-o,--output", output, "Output file; - for standard output")->required();
        cmd->callback([] {
            PackageSession session;
            if (!OpenAndLoad(session, options, entry, 0)) return;
            std::uint64_t bytes = 0;
            // "entry.data" names the temporary file only when output is "-"; otherwise
            // ExportDataBlock writes straight to the output path.
            const Outcome written = WriteExport(
                output, "entry.data", [&](const std::filesystem::path& to) { return ExportDataBlock(session, to); },
                bytes);
            if (!written) return ReportFailure(written);
            // When the output is "-", WriteExport has already sent summaries to standard error, so
            // standard output holds only the data.
            PrintSummary("wrote entry " + std::to_string(entry) + " to " + OutputName(output) + ": " +
                         std::to_string(bytes) + " bytes");
        });
    }
}, 10);

}  // namespace

}  // namespace vantrel::cli
