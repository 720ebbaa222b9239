#pragma once
// Batch export and import of the pictures of a range of entries.
//
// Export writes every picture of every texture pack of a range to
// FOLDER/NNNNN_PPPPP.bmp (entry and picture numbers, at least five digits),
// the same BMP bytes as the single-picture export. Import replaces pictures
// from numbered BMP files, by the dialog's naming rule or by the export's own
// names, and writes the changes into the package at once: in place for texture
// packs stored as they are (crash-safe through an undo log,
// package/in_place.hpp), through one save of the save engine at the end of the
// batch for texture packs stored compressed.
//
// Both run in three steps like a save, so that the editor can run the long
// part on a worker thread:
//   Begin...   (user-interface thread) checks the request against the
//              session and copies what the worker needs into a job;
//   Run...     (any thread) does the work; it touches no session; it reports
//              progress through the job's BatchControl and stops early when
//              the abort flag is set;
//   Finish...  (user-interface thread, import only) installs the package as
//              written and lets the session go on.
// BatchExport and BatchImport do all steps on the caller's thread.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/file_system.hpp"
#include "base/outcome.hpp"
#include "package/save.hpp"
#include "session/session.hpp"

namespace vantrel {

// One progress report. Reports come in entry order, for every entry of the
// range, exactly as a run one entry after the other makes them, whatever the
// number of threads: after each picture of a texture pack one report with
// picturesDone = 1, 2, ... (entriesDone not yet counting the entry), then one
// report closing the entry (entriesDone counting it; picturesDone the
// pictures worked on, picturesTotal 0 for an entry that is not a texture
// pack). After an abort no further picture reports come.
struct BatchProgress {
    std::uint32_t entryNumber = 0;
    std::uint32_t picturesDone = 0;   // pictures of this entry done so far
    std::uint32_t picturesTotal = 0;  // pictures of this entry
    std::uint32_t entriesDone = 0;    // entries of the range finished
    std::uint32_t entriesTotal = 0;   // entries of the range
};

// Called on a thread of the batch (any of them for a parallel export, never
// two at once); it should only hand the numbers on (a queued signal).
using BatchProgressFn = std::function<void(const BatchProgress&)>;

struct BatchControl {
    BatchProgressFn progress;
    // Set from any thread to stop: no further file is written (export) or
    // picture replaced (import) once it is seen. May be null.
    const std::atomic<bool>* abort = nullptr;
    // Export: threads for the entries (0 all cores, 1 one after the other).
    unsigned threads = 0;
    // Import: progress of the closing save of compressed texture packs.
    SaveProgress saveProgress;
    FileSystem* files = nullptr;  // default: the real file system
};

// ---------------------------------------------------------------- naming

// "00012_00003.bmp"
std::string BatchExportFileName(std::uint32_t entryNumber, std::uint32_t pictureNumber);

// ---------------------------------------------------------------- export

struct BatchExportRequest {
    std::uint32_t firstEntry = 0;  // both included
    std::uint32_t lastEntry = 0;
    std::filesystem::path folder;
};

struct BatchExportResult {
    std::uint32_t entriesWalked = 0;
    std::uint32_t texturePacks = 0;
    std::uint32_t picturesWritten = 0;
    std::uint32_t picturesFailed = 0;
    std::filesystem::path firstFailure;  // in entry and picture order
    bool aborted = false;
};

struct BatchExportJob {
    PackageRef package;
    BatchExportRequest request;
    BatchControl control;
    BatchExportResult result;
};

// Refused: no package open ("尚未打开数据包！"), the music link, a batch import
// running ("正在处理数据包中……请等待操作完成！"), a first entry
// outside the package or after the last ("条目编号超出范围！" /
// "结束序号不能小于起始序号！"), a folder that is not one ("非法路径！").
// A last entry past the package's end is taken as its last entry.
Outcome BeginBatchExport(const PackageSession& session, const BatchExportRequest& request,
                         const BatchControl& control, BatchExportJob& job);
// Each file is written under a temporary name and renamed into place, so it
// is there completely or not at all. A file that cannot be written is
// skipped and the batch goes on; the outcome then is one refusal for the
// whole batch: "导出失败！\n共 N 张图片未能写入，第一张：PATH".
Outcome RunBatchExport(BatchExportJob& job);
Outcome BatchExport(const PackageSession& session, const BatchExportRequest& request, const BatchControl& control,
                    BatchExportResult& result);

// ---------------------------------------------------------------- import

enum class BatchImportNaming {
    // The dialog's rule: walking the texture packs from startEntry to the end
    // of the package, each picture in turn takes the next file number from
    // firstNumber to lastNumber: folder/prefix + number + suffix + ".bmp", the
    // number written with leading zeros to `width` digits. The batch ends
    // when lastNumber is used or the package ends.
    Rule,
    // The export's names: every picture of the texture packs from fromEntry
    // to toEntry whose NNNNN_PPPPP.bmp is in the folder.
    ExportNames,
};

struct BatchImportRequest {
    BatchImportNaming naming = BatchImportNaming::Rule;
    std::uint32_t startEntry = 1;
    std::string prefix;
    std::string suffix;
    std::uint32_t firstNumber = 0;
    std::uint32_t lastNumber = 0;
    std::size_t width = 0;  // digits of the first number as typed
    std::uint32_t fromEntry = 0;
    std::uint32_t toEntry = 0;
    std::filesystem::path folder;
};

// The file name of number n by the rule (without the folder).
std::string BatchImportFileName(const BatchImportRequest& request, std::uint64_t number);

struct BatchImportResult {
    std::uint32_t replaced = 0;   // pictures whose pixels changed
    std::uint32_t unchanged = 0;  // BMPs equal to the picture's present pixels
    std::uint32_t skipped = 0;    // no file, or a file that does not fit
    std::uint32_t failed = 0;     // pictures that could not be encoded
    Message firstFailure;
    std::uint32_t entriesWalked = 0;
    std::uint32_t packsInPlace = 0;     // texture packs written in place
    std::uint32_t packsRebuilt = 0;     // compressed texture packs saved
    std::vector<Message> kept;          // compressed packs the save could not store, with the reason
    bool aborted = false;
};

struct BatchImportJob {
    PackageRef package;
    BatchImportRequest request;
    BatchControl control;
    EncoderSettings encoder;
    SaveMode mode = SaveMode::Append;
    FolderLock lock;
    SaveJob save;        // the closing save of compressed texture packs
    bool saveRan = false;
    BatchImportResult result;
};

// Refused: no package open, the music link, replacements staged for the
// package ("暂存区中还有未保存的修改，…"), a save or batch running or the folder
// held by another process ("正在处理数据包中……请等待操作完成！"), a start or
// first entry outside the package, a reversed range or file numbers, a folder
// that is not one. Takes the package folder's lock, settles a save or batch
// that was cut short there, and sets the session `busy` (selections, opens,
// saves and imports are refused with the busy message until Finish).
Outcome BeginBatchImport(PackageSession& session, const BatchImportRequest& request, const BatchControl& control,
                         BatchImportJob& job);
// The pictures are read, compared and encoded one after the other; in-place
// writes are logged and flushed before they happen and the log is removed
// when the batch ends (an interrupted batch is rolled back at the next open).
// A write that fails rolls every in-place change back and refuses with
// "导入失败！\n<reason>". An abort keeps what was done.
Outcome RunBatchImport(BatchImportJob& job);
// Installs the package as written, releases the folder, clears `busy` and
// loads the user's selection again. Returns `ran`, or the save's refusal
// for compressed packs it could not store.
Outcome FinishBatchImport(PackageSession& session, BatchImportJob& job, const Outcome& ran);
Outcome BatchImport(PackageSession& session, const BatchImportRequest& request, const BatchControl& control,
                    BatchImportResult& result);

// ---------------------------------------------------------------- dialogs

// The texts of the export dialog's fields (1002, 1003, 1009).
struct BatchExportTexts {
    std::string firstEntry;
    std::string lastEntry;
    std::string folder;
};

// The texts of the import dialog's fields (1002, 1003, 1004, 1005, 1007,
// 1009), and the check box for the export's names with its range.
struct BatchImportTexts {
    std::string startEntry;
    std::string prefix;
    std::string firstNumber;
    std::string suffix;
    std::string lastNumber;
    std::string folder;
    bool exportNames = false;
    std::string fromEntry;
    std::string toEntry;
};

// The folder as typed: a trailing separator is dropped (unless the text is
// one character); it must name an existing folder, else "非法路径！".
Outcome CheckBatchFolder(const std::string& text, std::filesystem::path& folder);

// The OK checks of the dialogs, in their order: the folder ("非法路径！"), the
// number fields empty ("序号不能为空！"), not a decimal number that fits 32
// bits, a reversed range or file numbers. The prefix and suffix may be empty.
Outcome ParseBatchExportTexts(const BatchExportTexts& texts, BatchExportRequest& request);
Outcome ParseBatchImportTexts(const BatchImportTexts& texts, BatchImportRequest& request);

// The closing line: "已导出 12 张图片（3 个图包）" /
// "已替换 2 张图片，未改变 5 张，跳过 1 张", with "（已中止）" after an abort.
Message BatchExportSummary(const BatchExportResult& result);
Message BatchImportSummary(const BatchImportResult& result);

}  // namespace vantrel
