#pragma once
// Every message the editor and its tools show, by code. Each code has its
// Chinese text (the default, exactly the editor's own words) in the message
// catalogue, with {0}, {1}, ... standing for the message's arguments.
//
// X(code, box, text): `box` says whether the editor's message box shows the
// text followed by a line break and a space, as most of its messages are.
#define VANTREL_MESSAGES(X)                                                                                    \
    /* Opening */                                                                                              \
    X(NameRefused, false, "仅支持游戏目录下的资源文件，且文件名不能更改！")                                    \
    X(FileMissing, true, "文件不存在！")                                                                       \
    X(IndexUnreadable, true, "索引文件 LINKDATA.IDX 读取失败！")                                               \
    X(TypeTableUnreadable, true, "类型表读取失败：{0}")                                                        \
    X(TypeTableDamaged, true, "类型表已损坏：{0}")                                                             \
    X(TablesNotFound, true,                                                                                    \
      "找不到类型表 LINKDATA0.DATAINFO … LINKDATA4.DATAINFO。已查找：{0}\n"                                    \
      "请把类型表放在程序所在的文件夹，或用 --tables 或环境变量 VANTREL_TABLES 指定其文件夹。")                \
    X(IndexTooShort, true, "类型表中的条目总数超出了索引文件 LINKDATA.IDX 的记录数，数据包无法打开！")         \
    X(MusicLinkDamaged, true, "BGMLINK.G1L 文件已损坏，无法读取！")                                            \
    X(NoPackageOpen, true, "尚未打开数据包！")                                                                 \
    X(EntryOutOfRange, true, "条目编号超出范围！")                                                             \
    /* Reading entries */                                                                                      \
    X(EntryReadFailed, true, "数据读取失败！")                                                                 \
    X(EntryDamaged, true, "数据块已损坏，无法解压！")                                                          \
    X(OutOfMemory, true, "内存不足，操作未能完成！")                                                           \
    /* Staging and busy state */                                                                               \
    X(StagingFull, true, "暂存空间已满，请先进行保存！")                                                       \
    X(Busy, false, "正在处理数据包中……请等待操作完成！")                                                       \
    /* Files chosen by the user */                                                                             \
    X(FileReadFailed, true, "文件读取失败！")                                                                  \
    X(ExportFailed, true, "导出失败！")                                                                        \
    X(ImportFailed, true, "导入失败！")                                                                        \
    /* Saving */                                                                                               \
    X(SaveFailed, true, "保存失败：{0}\n{1}")                                                                  \
    X(SaveNothingWritten, false, "数据包未被修改，所有修改仍保留在暂存区中。")                                 \
    X(SaveDiskFull, true, "磁盘空间不足，无法保存！需要 {0}，可用 {1}。\n{2}")                                 \
    X(SaveCancelled, true, "已取消重新打包，数据包未被修改。")                                                 \
    X(SaveEntriesKept, true, "以下条目未能保存，其修改仍保留在暂存区中：{0}")                                  \
    X(SaveKeptLine, false, "\n条目 {0}：{1}")                                                                  \
    X(SaveContainerFailed, false, "无法压缩数据（原压缩块大小无效）")                                          \
    X(SaveEmptyContainer, false, "无法压缩空数据")                                                             \
    X(SaveTooLarge, false, "数据过大，无法保存")                                                               \
    X(SaveSwitchPending, false, "新的数据包已写好，但替换原文件未能完成；下次打开数据包时会自动完成替换。")    \
    X(SaveEntryOutside, true, "条目 {0}的存储位置超出了数据包文件，无法重新打包！\n{1}")                       \
    X(SaveNewPackageTooLarge, false, "新的数据包超过 4 GiB，无法记录在索引中")                                 \
    X(SaveAppendTooLarge, false, "数据包已超过 4 GiB，无法追加")                                               \
    X(SaveNotTexturePack, false, "图片 {0}：条目不是图包，无法写入图片")                                       \
    X(SavePictureReason, false, "图片 {0}：{1}")                                                               \
    X(RepackMusicLink, true, "BGMLINK.G1L 无需重新打包，保存时直接写入原文件。")                               \
    X(SaveIndexChanged, true, "LINKDATA.IDX 在打开数据包之后被其他程序改动过，请重新打开数据包后再保存！")     \
    X(RecoveryFailed, true, "上次中断的保存未能完成恢复，暂时无法打开数据包：{0}")                             \
    X(JournalDamaged, false, "{0} 已损坏")                                                                     \
    /* File operations that failed, with the system's reason */                                                \
    X(SystemError, false, "{0}（{1}）")                                                                        \
    X(FsQueryFreeSpace, false, "无法查询磁盘剩余空间")                                                         \
    X(FsOpen, false, "无法打开 {0}")                                                                           \
    X(FsRead, false, "无法读取 {0}")                                                                           \
    X(FsWrite, false, "无法写入 {0}")                                                                          \
    X(FsCreateTemp, false, "无法创建临时文件 {0}")                                                             \
    X(FsWriteTemp, false, "无法写入临时文件 {0}")                                                              \
    X(FsWriteNewIndex, false, "无法写入 LINKDATA.IDX 的新版本")                                                \
    X(FsReplace, false, "无法替换 {0}")                                                                        \
    X(FsReplacePair, false, "无法替换 {0} 或 LINKDATA.IDX")                                                    \
    X(FsReplaceWith, false, "无法以 {0} 替换 {1}")                                                             \
    X(FsTruncate, false, "无法截断 {0}")                                                                       \
    X(FsClose, false, "无法关闭 {0}")                                                                          \
    X(FsRemove, false, "无法删除 {0}")                                                                         \
    X(FsRemoveTemp, false, "无法删除临时文件 {0}")                                                             \
    X(FsRemoveTempIndex, false, "无法删除临时索引文件")                                                        \
    X(FsWriteFolder, false, "无法写入文件夹")                                                                  \
    /* Progress of a save */                                                                                   \
    X(ProgressSaveEntry, false, "保存数据块  {0}")                                                             \
    X(ProgressWriteIndex, false, "写入索引文件")                                                               \
    X(ProgressCreateTemp, false, "创建临时文件夹...")                                                          \
    X(ProgressCut, false, "切割数据块  {0}/{1}")                                                               \
    X(ProgressImportData, false, "处理导入数据列表")                                                           \
    X(ProgressImportPictures, false, "处理导入图片列表")                                                       \
    X(ProgressListing, false, "{0}...")                                                                        \
    X(ProgressCompress, false, "{0}  正在压缩数据...")                                                         \
    X(ProgressRebuild, false, "重构数据包  {0}/{1}")                                                           \
    X(ProgressFixOffsets, false, "修复数据块偏移")                                                             \
    X(ProgressWriteSound, false, "写入声音  {0}")                                                              \
    X(ProgressWriteFile, false, "写入 {0}")                                                                    \
    /* The type-table maker */                                                                                 \
    X(TablesPackageUnreadable, true, "数据包文件读取失败：{0}")                                                \
    X(TablesCountsTooLarge, true,                                                                              \
      "现有类型表的条目总数超出了索引文件 LINKDATA.IDX 的记录数，无法按其划分数据包！")                       \
    X(TablesAmbiguous, true,                                                                                   \
      "无法仅凭数据包文件确定索引记录属于哪个数据包（有多种或没有可能的划分）；请提供与游戏版本对应的类型表。") \
    X(TablesWriteFailed, true, "类型表写入失败：{0}")                                                          \
    /* Models and sound streams */                                                                             \
    X(NotModel, true, "所选条目不是模型！")                                                                    \
    X(ModelDamagedExport, true, "模型数据已损坏，无法导出！")                                                  \
    X(ModelDamagedImport, true, "模型数据已损坏，无法导入！")                                                  \
    X(ObjVertexNotNumbers, true, "导入失败！OBJ 文件第 {0} 行的顶点坐标不是三个数字。")                       \
    X(NotSoundBank, true, "所选条目不是声音数据！")                                                            \
    X(StreamOutOfRange, true, "声音编号超出范围！")                                                            \
    X(StreamDamaged, true, "声音数据已损坏，无法导出！")                                                       \
    X(SoundImportMusicLinkOnly, true, "只能替换 BGMLINK.G1L 中的声音！")                                       \
    X(NotSoundStream, true, "文件不是完整的声音流（应以 KOVS 开头，长度至少为其头部所记载的长度）！")         \
    /* Pictures */                                                                                             \
    X(NotBmp, true, "目前只支持bmp格式图片的导入，请重新选择图片！")                                           \
    X(BmpBitsUnsupported, true, "仅支持24位色和32位色的bmp图片！")                                             \
    X(PictureSizeMismatch, true, "图片大小不相符！")                                                           \
    X(DdsUnsupported, true, "仅支持DXT1和DXT5格式的dds图片的导入，请重新选择图片！")                           \
    X(EncodeFailed, true, "图片编码失败！")                                                                    \
    X(ScratchFolderFailed, true, "无法创建临时文件夹，图片转换失败！")                                         \
    X(ConverterStartFailed, true, "纹理转换工具 Plugins/texconv 无法启动！")                                   \
    X(ConverterTimedOut, true, "纹理转换工具运行超时，已被终止！")                                             \
    X(ConverterFailed, true, "纹理转换工具运行失败！")                                                         \
    X(ConverterNoOutput, true, "纹理转换工具没有生成可用的dds文件！")                                          \
    /* Batch export and import */                                                                           \
    X(BatchBadFolder, true, "非法路径！")                                                                      \
    X(BatchNumberEmpty, true, "序号不能为空！")                                                                \
    X(BatchNumberInvalid, true, "序号必须是不大于 4294967295 的十进制数字！")                                  \
    X(BatchRangeReversed, true, "结束序号不能小于起始序号！")                                                  \
    X(BatchFileNumbersReversed, true, "最后一个文件的序号不能小于第一个文件的序号！")                          \
    X(BatchNotForMusicLink, true, "BGMLINK.G1L 中没有图片，无法批量导入或导出！")                              \
    X(BatchStagedPending, true, "暂存区中还有未保存的修改，请先保存或撤销，再进行批量导入！")                  \
    X(BatchExportFailures, true, "导出失败！\n共 {0} 张图片未能写入，第一张：{1}")                             \
    X(BatchImportFailed, true, "导入失败！\n{0}")                                                              \
    X(BatchExportSummary, false, "已导出 {0} 张图片（{1} 个图包）")                                            \
    X(BatchImportSummary, false, "已替换 {0} 张图片，未改变 {1} 张，跳过 {2} 张")                              \
    X(BatchAborted, false, "（已中止）")                                                                       \
    /* The command-line tool */                                                                                \
    X(CliFailed, false, "操作失败！")                                                                          \
    X(CliSaveFailed, false, "保存失败！")                                                                      \
    X(CliBadArgument, false, "参数格式错误：{0}")                                                              \
    X(CliNotDecimalNumber, false, "编号只能由十进制数字组成：{0}")                                             \
    X(CliNoReplacement, false, "没有要保存的替换（--data、--picture、--model 或 --sound）")                   \
    X(CliPictureNotReplaced, false, "图片 {0} 不存在或无法替换！")                                             \
    X(CliFileMissing, false, "文件不存在：{0}")                                                                \
    X(CliEntryOutOfRange, false, "条目编号超出范围：{0}（共 {1} 个）")                                         \
    X(CliNotTexturePack, false, "条目 {0} 不是贴图包！")                                                       \
    X(CliPictureMissing, false, "图片 {0} 不存在或数据不完整（贴图包共 {1} 张）！")

namespace vantrel {

enum class Msg : unsigned short {
    None,  // no message: a refusal the editor passes over silently
    Text,  // a literal text (an argument such as a path or a number)
    List,  // its arguments one after the other
#define VANTREL_MESSAGE_CODE(code, box, text) code,
    VANTREL_MESSAGES(VANTREL_MESSAGE_CODE)
#undef VANTREL_MESSAGE_CODE
};

}  // namespace vantrel
