#pragma once
// The editing session: the open package, the entry tree, the selection and the
// entry loaded for it, the replacements waiting to be saved, the settings and
// the command-enable state. A plain value passed by reference and movable: the
// editor keeps one for its whole run, tests and the command-line tool make as
// many as they like. Everything in it is used from one thread (the editor's
// user-interface thread); work on other threads gets a shared, immutable
// Package and copies of what it needs.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "codecs/content.hpp"
#include "encoding/picture_encoder.hpp"
#include "package/package.hpp"
#include "package/replacements.hpp"
#include "session/catalog_types.hpp"

namespace vantrel {

namespace fs = std::filesystem;

// The loaded entry, filled only by LoadCurrentEntry and replaced in place by
// the import paths.
struct CurrentEntry {
    std::vector<std::uint8_t> bytes;  // unpacked content; bytes.size() >= size
    std::uint32_t size = 0;           // number of content bytes
    std::uint32_t offset = 0;         // record offset (or stream start in the music link)
    std::uint32_t storedSize = 0;
    std::uint32_t compressed = 0;
    ContentKind kind = ContentKind::Other;
    std::uint32_t subItemCount = 0;
    std::vector<std::uint32_t> subItemOffsets;  // absolute offsets of pictures or streams
    bool loaded = false;                        // false before any load or after a failed one
};

struct StagingArea {
    StagedEntries entries{};
    StagedPictures pictures{};
};

// Which commands are available; set by every operation that changes what they
// apply to.
struct CommandFlags {
    bool saveEnabled = false;
    bool undoEnabled = false;
    bool dataEnabled = false;
    bool pictureEnabled = false;
    bool modelEnabled = false;
    bool soundExportEnabled = false;
    bool soundImportEnabled = false;
};

struct SessionSettings {
    fs::path tablesFolder;  // the type tables and CHT/ in use (see session/settings.hpp)
    fs::path exeFolder;     // the executable's folder, when known
    fs::path settingsPath;  // vantrel.ini
    int packMode = 0;       // 1 full repack, 0 append
    int language = 0;       // 1 Japanese tables, 0 traditional-Chinese tables (CHT/)
    EncoderSettings encoder;
};

struct PackageSession {
    PackageRef package;  // null before the first open
    EntryCatalog catalog;

    std::uint32_t currentEntryNumber = 0;
    std::uint32_t currentSubItemNumber = 0;
    CurrentEntry current;
    std::string pictureSizeText;

    StagingArea staging;
    CommandFlags flags;
    SessionSettings settings;

    // A save is running: selection, opening and another save are refused.
    bool busy = false;
    // A batch import is writing into the package (busy is set too): imports
    // are refused as well.
    bool batchRunning = false;
    std::uint32_t savedEntryNumber = 0;
    std::uint32_t savedSubItemNumber = 0;

    bool isOpen() const { return package != nullptr; }
    bool isMusicLink() const { return package != nullptr && package->isMusicLink(); }
    std::uint32_t openEntryCount() const { return package ? package->entryCount : 0; }
};

}  // namespace vantrel
