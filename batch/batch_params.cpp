// Names of the batch files and the checks of the batch dialogs.
#include <cstdio>
#include <system_error>

#include "base/file_io.hpp"
#include "base/text.hpp"
#include "batch/batch.hpp"

namespace vantrel {


// %05u pads to at least five digits and wider numbers grow, so (12, 3) gives "00012_00003.bmp";
// the 40-character buffer holds two ten-digit numbers.
std::string BatchExportFileName(std::uint32_t entryNumber, std::uint32_t pictureNumber) {
    char name[40];
    std::snprintf(name, sizeof name, "%05u_%05u.bmp", entryNumber, pictureNumber);
    return name;
}

// Zero padding reaches `width` and never truncates. With width 3, prefix "tex_" and suffix "_a",
// number 12 gives "tex_012_a.bmp", and 1234 gives "tex_1234_a.bmp".
std::string BatchImportFileName(const BatchImportRequest& request, std::uint64_t number) {
    std::string digits = std::to_string(number);
    if (digits.size() < request.width) digits.insert(0, request.width - digits.size(), '0');
    return request.prefix + digits + request.suffix + ".bmp";
}

Outcome CheckBatchFolder(const std::string& text, std::filesystem::path& folder) {
    std::string trimmed = text;
    // Only one trailing separator is dropped, and a lone "/" is kept so that it still names the
    // root.
    if (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\')) trimmed.pop_back();
    std::error_code ec;
    const std::filesystem::path path = PathFromText(trimmed);
    // Empty text is refused before the folder check, and a file system error counts as not being a
    // folder.
    if (trimmed.empty() || !std::filesystem::is_directory(path, ec)) return Outcome::Fail(Msg::BatchBadFolder);
    folder = path;
    return Outcome::Ok();
}

Outcome ParseBatchExportTexts(const BatchExportTexts& texts, BatchExportRequest& request) {
    BatchExportRequest r;
    if (Outcome o = CheckBatchFolder(texts.folder, r.folder); !o) return o;
    if (texts.firstEntry.empty() || texts.lastEntry.empty()) return Outcome::Fail(Msg::BatchNumberEmpty);
    // Checking for empty fields first keeps the "序号不能为空！" message apart from the invalid-number
    // one; the range against the package is checked later, in BeginBatchExport.
    if (!ParseDecimal(texts.firstEntry, r.firstEntry) || !ParseDecimal(texts.lastEntry, r.lastEntry))
        return Outcome::Fail(Msg::BatchNumberInvalid);
    if (r.lastEntry < r.firstEntry) return Outcome::Fail(Msg::BatchRangeReversed);
    request = std::move(r);
    return Outcome::Ok();
}

Outcome ParseBatchImportTexts(const BatchImportTexts& texts, BatchImportRequest& request) {
    BatchImportRequest r;
    if (Outcome o = CheckBatchFolder(texts.folder, r.folder); !o) return o;
    // Only the fields of the chosen naming are parsed; the others keep their defaults.
    if (texts.exportNames) {
        r.naming = BatchImportNaming::ExportNames;
        if (texts.fromEntry.empty() || texts.toEntry.empty()) return Outcome::Fail(Msg::BatchNumberEmpty);
        if (!ParseDecimal(texts.fromEntry, r.fromEntry) || !ParseDecimal(texts.toEntry, r.toEntry))
            return Outcome::Fail(Msg::BatchNumberInvalid);
        if (r.toEntry < r.fromEntry) return Outcome::Fail(Msg::BatchRangeReversed);
    } else {
        if (texts.startEntry.empty() || texts.firstNumber.empty() || texts.lastNumber.empty())
            return Outcome::Fail(Msg::BatchNumberEmpty);
        if (!ParseDecimal(texts.startEntry, r.startEntry) || !ParseDecimal(texts.firstNumber, r.firstNumber) ||
            !ParseDecimal(texts.lastNumber, r.lastNumber))
            return Outcome::Fail(Msg::BatchNumberInvalid);
        if (r.lastNumber < r.firstNumber) return Outcome::Fail(Msg::BatchFileNumbersReversed);
        // The names stay inside the folder.
        for (const std::string* part : {&texts.prefix, &texts.suffix})
            if (part->find_first_of(std::string("/\\\0", 3)) != std::string::npos)
                return Outcome::Fail(Msg::BatchBadFolder);
        r.prefix = texts.prefix;
        r.suffix = texts.suffix;
        // The length of the first number as typed sets the padding, so "007" gives width 3.
        r.width = texts.firstNumber.size();
    }
    request = std::move(r);
    return Outcome::Ok();
}

Message BatchExportSummary(const BatchExportResult& result) {
    Message m(Msg::BatchExportSummary, {std::to_string(result.picturesWritten), std::to_string(result.texturePacks)});
    if (!result.aborted) return m;
    // After an abort, the summary and the aborted note are joined as a list.
    return Message(Msg::List, {m, Msg::BatchAborted});
}

Message BatchImportSummary(const BatchImportResult& result) {
    Message m(Msg::BatchImportSummary, {std::to_string(result.replaced), std::to_string(result.unchanged),
                                        std::to_string(result.skipped)});
    if (!result.aborted) return m;
    // The import summary is built the same way as the export one.
    return Message(Msg::List, {m, Msg::BatchAborted});
}

}  // namespace vantrel
