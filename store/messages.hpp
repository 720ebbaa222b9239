#pragma once
// The editor's user-facing texts, kept in one place so that the core, the
// command-line tool and the editor show the same words.
namespace vantrel::msg {

// Opening
inline constexpr const char* kNameRefused = "仅支持游戏目录下的资源文件，且文件名不能更改！";
inline constexpr const char* kFileMissing = "文件不存在！\n ";
inline constexpr const char* kIndexUnreadable = "索引文件 LINKDATA.IDX 读取失败！\n ";
inline constexpr const char* kTypeTableUnreadable = "类型表读取失败：";  // followed by the path
inline constexpr const char* kTypeTableDamaged = "类型表已损坏：";      // followed by the path
inline constexpr const char* kIndexTooShort =
    "类型表中的条目总数超出了索引文件 LINKDATA.IDX 的记录数，数据包无法打开！\n ";
inline constexpr const char* kMusicLinkDamaged = "BGMLINK.G1L 文件已损坏，无法读取！\n ";
inline constexpr const char* kNoPackageOpen = "尚未打开数据包！\n ";
inline constexpr const char* kEntryOutOfRange = "条目编号超出范围！\n ";

// Reading entries
inline constexpr const char* kEntryReadFailed = "数据读取失败！\n ";
inline constexpr const char* kEntryDamaged = "数据块已损坏，无法解压！\n ";

// Staging and busy state
inline constexpr const char* kStagingFull = "暂存空间已满，请先进行保存！\n ";
inline constexpr const char* kBusy = "正在处理数据包中……请等待操作完成！";

// Files chosen by the user
inline constexpr const char* kFileReadFailed = "文件读取失败！\n ";
inline constexpr const char* kExportFailed = "导出失败！\n ";
inline constexpr const char* kImportFailed = "导入失败！\n ";

// Models and sound streams
inline constexpr const char* kNotModel = "所选条目不是模型！\n ";
inline constexpr const char* kModelDamagedExport = "模型数据已损坏，无法导出！\n ";
inline constexpr const char* kModelDamagedImport = "模型数据已损坏，无法导入！\n ";
inline constexpr const char* kNotSoundBank = "所选条目不是声音数据！\n ";
inline constexpr const char* kStreamOutOfRange = "声音编号超出范围！\n ";
inline constexpr const char* kStreamDamaged = "声音数据已损坏，无法导出！\n ";
inline constexpr const char* kSoundImportMusicLinkOnly = "只能替换 BGMLINK.G1L 中的声音！\n ";

}  // namespace vantrel::msg
