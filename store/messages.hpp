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

// Any operation that could not get the memory it needs.
inline constexpr const char* kOutOfMemory = "内存不足，操作未能完成！\n ";

// Staging and busy state
inline constexpr const char* kStagingFull = "暂存空间已满，请先进行保存！\n ";
inline constexpr const char* kBusy = "正在处理数据包中……请等待操作完成！";

// Files chosen by the user
inline constexpr const char* kFileReadFailed = "文件读取失败！\n ";
inline constexpr const char* kExportFailed = "导出失败！\n ";
inline constexpr const char* kImportFailed = "导入失败！\n ";

// Saving
inline constexpr const char* kSaveFailed = "保存失败：";  // followed by what failed
inline constexpr const char* kSaveNothingWritten = "数据包未被修改，所有修改仍保留在暂存区中。";
inline constexpr const char* kSaveDiskFull = "磁盘空间不足，无法保存！";  // followed by the sizes
inline constexpr const char* kSaveCancelled = "已取消重新打包，数据包未被修改。\n ";
inline constexpr const char* kSaveEntriesKept = "以下条目未能保存，其修改仍保留在暂存区中：";
inline constexpr const char* kSaveContainerFailed = "无法压缩数据（原压缩块大小无效）";
inline constexpr const char* kSaveEmptyContainer = "无法压缩空数据";
inline constexpr const char* kSaveTooLarge = "数据过大，无法保存";
inline constexpr const char* kSaveSwitchPending =
    "新的数据包已写好，但替换原文件未能完成；下次打开数据包时会自动完成替换。";
inline constexpr const char* kSaveEntryOutside = "的存储位置超出了数据包文件，无法重新打包！";
inline constexpr const char* kRepackMusicLink = "BGMLINK.G1L 无需重新打包，保存时直接写入原文件。\n ";
inline constexpr const char* kSaveIndexChanged =
    "LINKDATA.IDX 在打开数据包之后被其他程序改动过，请重新打开数据包后再保存！\n ";
inline constexpr const char* kRecoveryFailed = "上次中断的保存未能完成恢复，暂时无法打开数据包：";

// Models and sound streams
inline constexpr const char* kNotModel = "所选条目不是模型！\n ";
inline constexpr const char* kModelDamagedExport = "模型数据已损坏，无法导出！\n ";
inline constexpr const char* kModelDamagedImport = "模型数据已损坏，无法导入！\n ";
// A vertex line of an OBJ import without three numbers: the first part, the
// line number (1-based), then the second part.
inline constexpr const char* kObjVertexNotNumbers = "导入失败！OBJ 文件第 ";
inline constexpr const char* kObjVertexNotNumbersEnd = " 行的顶点坐标不是三个数字。\n ";
inline constexpr const char* kNotSoundBank = "所选条目不是声音数据！\n ";
inline constexpr const char* kStreamOutOfRange = "声音编号超出范围！\n ";
inline constexpr const char* kStreamDamaged = "声音数据已损坏，无法导出！\n ";
inline constexpr const char* kSoundImportMusicLinkOnly = "只能替换 BGMLINK.G1L 中的声音！\n ";

}  // namespace vantrel::msg
