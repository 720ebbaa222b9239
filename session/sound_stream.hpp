#pragma once
// Single sound streams: export of one stream of a sound bank (or of a music
// link entry) to a .kvs file, and replacement of a music link stream by one.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "base/outcome.hpp"
#include "session/session.hpp"

namespace vantrel {

// Writes stream `streamNumber` (1-based, in the order ScanSoundBank finds the
// streams of `bytes`) to `path`: its header and payload, payload length + 32
// bytes, without the fill up to the next 256-byte step. Refused with
// "声音编号超出范围！\n " for a number that names no stream (0 or beyond the
// streams found), "声音数据已损坏，无法导出！\n " for a stream that runs past
// the end of the bank, "导出失败！\n " when the file cannot be written; no file
// is touched before the stream was found whole.
Outcome WriteSoundStream(const std::uint8_t* bytes, std::size_t size, std::uint32_t streamNumber,
                         const std::filesystem::path& path);

// WriteSoundStream for the session's CurrentEntry, which must be a loaded
// sound bank ("所选条目不是声音数据！\n "). The streams are found again from the
// entry's bytes, so a table left behind by a data import is never trusted.
Outcome ExportSoundStream(const PackageSession& session, std::uint32_t streamNumber,
                          const std::filesystem::path& path);

// Replaces stream `streamNumber` of entry `entryNumber` of the open music link
// (BGMLINK.G1L; any other package: "只能替换 BGMLINK.G1L 中的声音！\n ") by the
// bytes of a .kvs file, nothing in which is tested. Makes the entry the
// CurrentEntry (loading it, with the stream selected, unless it already is the
// loaded entry); the stream number must name a stream found in it; the file
// must be readable ("文件读取失败！\n ") and the whole-entry table must have a
// slot ("暂存空间已满，请先进行保存！\n ", the file is then not read). The
// file's bytes are copied over the entry from the stream's start: a shorter
// file leaves the rest of the old stream behind it and keeps the entry's
// length, a longer one makes the entry end with it (the music link save moves
// the following streams by the difference). The result is staged
// (StageWholeEntry) and becomes the CurrentEntry's bytes and size. On any
// refusal nothing is staged and the selection and CurrentEntry are as they
// were before the call.
Outcome ImportSound(PackageSession& session, std::uint32_t entryNumber, std::uint32_t streamNumber,
                    const std::filesystem::path& path);

}  // namespace vantrel
