/*
 * One X-macro list drives both the Msg enumerators here and the catalogue table in
 * message_catalog.cpp; both expansions see the same order, so an enumerator's value minus three is
 * its table index. The templates differ in which placeholders they use. FsReplaceWith and
 * CliBadArgument use arguments in a different order in English, and CliBadArgument's English text
 * also uses arguments the Chinese one does not. CliStepFailed's Chinese text shows only {1}. A
 * caller therefore passes every argument that either language needs. Some texts are lowercase
 * fragments meant to be nested as arguments, and others are full sentences ending in "！" or "."
 * that rendering trims when they are marked as reasons.
 */
#pragma once
// Every message the editor and its tools show, by code. Each code has its
// Chinese text (the default, exactly the editor's own words) and its English
// text, with {0}, {1}, ... standing for the message's arguments. The English
// text shows every argument the Chinese one does; some codes carry details
// (a path, picture sizes, an argument) that only the English text names.
//
// X(code, box, chinese, english): `box` says whether the editor's message box
// shows the Chinese text followed by a line break and a space, as most of its
// messages are.
#define VANTREL_MESSAGES(X) \
    /* Opening */ \
    X(NameRefused, false, \
      "仅支持游戏目录下的资源文件，且文件名不能更改！", \
      "Only the game's own resource files can be opened, under their own names (LINKDATA0.BIN .. LINKDATA4.BIN or BGMLINK.G1L). Choose one of them in the game folder.") \
    X(FileMissing, true, \
      "文件不存在！", \
      "The file does not exist. Check the path and try again.") \
    X(IndexUnreadable, true, \
      "索引文件 LINKDATA.IDX 读取失败！", \
      "Could not read the index file LINKDATA.IDX. Make sure it lies beside the package file and is readable.") \
    X(TypeTableUnreadable, true, \
      "类型表读取失败：{0}", \
      "Could not read the type table {0}. Make sure the file is complete and readable.") \
    X(TypeTableDamaged, true, \
      "类型表已损坏：{0}", \
      "The type table {0} is damaged. Replace it with a good copy, or make new tables with make-tables.") \
    X(TablesNotFound, true, \
      "找不到类型表 LINKDATA0.DATAINFO … LINKDATA4.DATAINFO。已查找：{0}\n请把类型表放在程序所在的文件夹，或用 --tables 或环境变量 VANTREL_TABLES 指定其文件夹。", \
      "Could not find the type tables LINKDATA0.DATAINFO .. LINKDATA4.DATAINFO. Looked in: {0}\nPut the tables in the program's folder, or name their folder with --tables or the environment variable VANTREL_TABLES.") \
    X(IndexTooShort, true, \
      "类型表中的条目总数超出了索引文件 LINKDATA.IDX 的记录数，数据包无法打开！", \
      "The type tables count more entries than the index file LINKDATA.IDX has records, so the package cannot be opened. Use the type tables of this game version (--language ja or cht).") \
    X(MusicLinkDamaged, true, \
      "BGMLINK.G1L 文件已损坏，无法读取！", \
      "BGMLINK.G1L is damaged and cannot be read. Restore it from a backup.") \
    X(NoPackageOpen, true, \
      "尚未打开数据包！", \
      "No package is open. Open a package first.") \
    X(EntryOutOfRange, true, \
      "条目编号超出范围！", \
      "The entry number is out of range. Choose an entry the package holds.") \
    /* Reading entries */ \
    X(EntryReadFailed, true, \
      "数据读取失败！", \
      "Could not read the entry's data from the package file.") \
    X(EntryDamaged, true, \
      "数据块已损坏，无法解压！", \
      "The entry's stored data is damaged and cannot be unpacked. Check the package with verify.") \
    X(OutOfMemory, true, \
      "内存不足，操作未能完成！", \
      "Not enough memory: the operation was not done. Close other programs and try again.") \
    /* Staging and busy state */ \
    X(StagingFull, true, \
      "暂存空间已满，请先进行保存！", \
      "The staging area is full. Save the replacements made so far first.") \
    X(Busy, false, \
      "正在处理数据包中……请等待操作完成！", \
      "The package is being processed. Wait until the operation has finished.") \
    /* Files chosen by the user */ \
    X(FileReadFailed, true, \
      "文件读取失败！", \
      "Could not read the file {0}. Make sure it exists, is readable and complete.") \
    X(ExportFailed, true, \
      "导出失败！", \
      "The export failed: the file could not be written. Check that the folder exists and is writable.") \
    X(ImportFailed, true, \
      "导入失败！", \
      "The import failed: the file does not fit the entry. Nothing was changed.") \
    /* Saving */ \
    X(SaveFailed, true, \
      "保存失败：{0}\n{1}", \
      "Saving failed: {0}\n{1}") \
    X(SaveNothingWritten, false, \
      "数据包未被修改，所有修改仍保留在暂存区中。", \
      "The package was not changed; all replacements are still staged.") \
    X(SaveDiskFull, true, \
      "磁盘空间不足，无法保存！需要 {0}，可用 {1}。\n{2}", \
      "Not enough disk space to save: {0} needed, {1} free. Free some space and save again.\n{2}") \
    X(SaveCancelled, true, \
      "已取消重新打包，数据包未被修改。", \
      "The repack was cancelled; the package was not changed.") \
    X(SaveEntriesKept, true, \
      "以下条目未能保存，其修改仍保留在暂存区中：{0}", \
      "These entries could not be saved; their replacements are still staged:{0}") \
    X(SaveKeptLine, false, \
      "\n条目 {0}：{1}", \
      "\nentry {0}: {1}") \
    X(SaveContainerFailed, false, \
      "无法压缩数据（原压缩块大小无效）", \
      "the data could not be compressed (the entry's chunk size is invalid)") \
    X(SaveEmptyContainer, false, \
      "无法压缩空数据", \
      "empty data cannot be compressed") \
    X(SaveTooLarge, false, \
      "数据过大，无法保存", \
      "the data is too large to save") \
    X(SaveSwitchPending, false, \
      "新的数据包已写好，但替换原文件未能完成；下次打开数据包时会自动完成替换。", \
      "The new package was written, but replacing the old files did not finish; it is finished when the package is next opened.") \
    X(SaveEntryOutside, true, \
      "条目 {0}的存储位置超出了数据包文件，无法重新打包！\n{1}", \
      "Entry {0} lies outside the package file, so the package cannot be rebuilt. Check the package with verify.\n{1}") \
    X(SaveNewPackageTooLarge, false, \
      "新的数据包超过 4 GiB，无法记录在索引中", \
      "the new package would exceed 4 GiB, which the index cannot record") \
    X(SaveAppendTooLarge, false, \
      "数据包已超过 4 GiB，无法追加", \
      "the package exceeds 4 GiB and cannot grow; save in full mode instead") \
    X(SaveNotTexturePack, false, \
      "图片 {0}：条目不是图包，无法写入图片", \
      "picture {0}: the entry is not a texture pack, so no picture can be written into it") \
    X(SavePictureReason, false, \
      "图片 {0}：{1}", \
      "picture {0}: {1}") \
    X(RepackMusicLink, true, \
      "BGMLINK.G1L 无需重新打包，保存时直接写入原文件。", \
      "BGMLINK.G1L needs no repack: saving writes into the file itself.") \
    X(SaveIndexChanged, true, \
      "LINKDATA.IDX 在打开数据包之后被其他程序改动过，请重新打开数据包后再保存！", \
      "LINKDATA.IDX was changed by another program after the package was opened. Open the package again, then save.") \
    X(RecoveryFailed, true, \
      "上次中断的保存未能完成恢复，暂时无法打开数据包：{0}", \
      "An interrupted save could not be recovered, so the package cannot be opened for now: {0}") \
    X(JournalDamaged, false, \
      "{0} 已损坏", \
      "{0} is damaged") \
    /* File operations that failed, with the system's reason */ \
    X(SystemError, false, \
      "{0}（{1}）", \
      "{0} ({1})") \
    X(FsQueryFreeSpace, false, \
      "无法查询磁盘剩余空间", \
      "could not find out the free disk space") \
    X(FsOpen, false, \
      "无法打开 {0}", \
      "could not open {0}") \
    X(FsRead, false, \
      "无法读取 {0}", \
      "could not read {0}") \
    X(FsWrite, false, \
      "无法写入 {0}", \
      "could not write {0}") \
    X(FsCreateTemp, false, \
      "无法创建临时文件 {0}", \
      "could not create the temporary file {0}") \
    X(FsWriteTemp, false, \
      "无法写入临时文件 {0}", \
      "could not write the temporary file {0}") \
    X(FsWriteNewIndex, false, \
      "无法写入 LINKDATA.IDX 的新版本", \
      "could not write the new LINKDATA.IDX") \
    X(FsReplace, false, \
      "无法替换 {0}", \
      "could not replace {0}") \
    X(FsReplacePair, false, \
      "无法替换 {0} 或 LINKDATA.IDX", \
      "could not replace {0} or LINKDATA.IDX") \
    X(FsReplaceWith, false, \
      "无法以 {0} 替换 {1}", \
      "could not replace {1} by {0}") \
    X(FsTruncate, false, \
      "无法截断 {0}", \
      "could not truncate {0}") \
    X(FsClose, false, \
      "无法关闭 {0}", \
      "could not close {0}") \
    X(FsRemove, false, \
      "无法删除 {0}", \
      "could not delete {0}") \
    X(FsRemoveTemp, false, \
      "无法删除临时文件 {0}", \
      "could not delete the temporary file {0}") \
    X(FsRemoveTempIndex, false, \
      "无法删除临时索引文件", \
      "could not delete the temporary index file") \
    X(FsWriteFolder, false, \
      "无法写入文件夹", \
      "could not write into the folder") \
    /* Progress */ \
    X(ProgressSaveEntry, false, \
      "保存数据块  {0}", \
      "Saving entry  {0}") \
    X(ProgressWriteIndex, false, \
      "写入索引文件", \
      "Writing the index file") \
    X(ProgressCreateTemp, false, \
      "创建临时文件夹...", \
      "Creating the temporary folder...") \
    X(ProgressCut, false, \
      "切割数据块  {0}/{1}", \
      "Splitting entries  {0}/{1}") \
    X(ProgressImportData, false, \
      "处理导入数据列表", \
      "Processing the staged data blocks") \
    X(ProgressImportPictures, false, \
      "处理导入图片列表", \
      "Processing the staged pictures") \
    X(ProgressListing, false, \
      "{0}...", \
      "{0}...") \
    X(ProgressCompress, false, \
      "{0}  正在压缩数据...", \
      "{0}  compressing...") \
    X(ProgressRebuild, false, \
      "重构数据包  {0}/{1}", \
      "Rebuilding the package  {0}/{1}") \
    X(ProgressFixOffsets, false, \
      "修复数据块偏移", \
      "Fixing entry offsets") \
    X(ProgressWriteSound, false, \
      "写入声音  {0}", \
      "Writing sound  {0}") \
    X(ProgressWriteFile, false, \
      "写入 {0}", \
      "Writing {0}") \
    X(ProgressCheckEntries, false, \
      "检查条目  {0}/{1}", \
      "Checking entries  {0}/{1}") \
    /* The type-table maker */ \
    X(TablesPackageUnreadable, true, \
      "数据包文件读取失败：{0}", \
      "Could not read the package file {0}.") \
    X(TablesCountsTooLarge, true, \
      "现有类型表的条目总数超出了索引文件 LINKDATA.IDX 的记录数，无法按其划分数据包！", \
      "The type tables at hand count more entries than LINKDATA.IDX has records, so they cannot split the index among the packages. Use --no-tables or the tables of this game version.") \
    X(TablesAmbiguous, true, \
      "无法仅凭数据包文件确定索引记录属于哪个数据包（有多种或没有可能的划分）；请提供与游戏版本对应的类型表。", \
      "The package files alone do not tell which index records belong to which package (several splits or none fit). Provide the type tables of this game version with --tables.") \
    X(TablesWriteFailed, true, \
      "类型表写入失败：{0}", \
      "Could not write the type tables: {0}") \
    X(TablesCount, false, \
      "LINKDATA{0}.DATAINFO：{1} 个条目", \
      "LINKDATA{0}.DATAINFO: {1} entries") \
    X(TablesSummary, false, \
      "各数据包的条目{0}；图包 {1}（图片 {2} 张），模型 {3}，声音 {4}（{5} 段），空 {6}，其他 {7}，无法读取 {8}；与现有类型表不同的记录 {9} 条。", \
      "Entries split among the packages {0}; texture packs {1} ({2} pictures), models {3}, sound banks {4} ({5} streams), empty {6}, other {7}, unreadable {8}; records that differ from the tables at hand: {9}.") \
    X(TablesSplitByTables, false, \
      "按现有类型表的条目数划分", \
      "by the entry counts of the tables at hand") \
    X(TablesSplitByFiles, false, \
      "按数据包文件划分", \
      "by the package files alone") \
    X(TablesWritten, false, \
      "已写入 {0}（及其 CHT 子文件夹）。", \
      "Wrote the tables to {0} (and its CHT subfolder).") \
    /* Models and sound streams */ \
    X(NotModel, true, \
      "所选条目不是模型！", \
      "The selected entry is not a model. Choose a model entry.") \
    X(ModelDamagedExport, true, \
      "模型数据已损坏，无法导出！", \
      "The model data is damaged and cannot be exported. Check the package with verify.") \
    X(ModelDamagedImport, true, \
      "模型数据已损坏，无法导入！", \
      "The model data is damaged, so no OBJ can be written into it.") \
    X(ObjVertexNotNumbers, true, \
      "导入失败！OBJ 文件第 {0} 行的顶点坐标不是三个数字。", \
      "The import failed: line {0} of the OBJ file does not hold three numbers as vertex coordinates. Fix that line and import again.") \
    X(ObjVertexCountMismatch, true, \
      "OBJ文件与模型不符：模型有 {0} 个顶点，文件中有 {1} 个顶点（v 行）！", \
      "The OBJ file does not fit the model: the model has {0} vertices, the file {1} (v lines). Export the model again and edit only the positions.") \
    X(ObjBadPositionLine, true, \
      "OBJ文件第 {0} 行不是有效的顶点行（应为 v 和三个数字）！", \
      "Line {0} of the OBJ file is not a valid vertex line (v followed by three numbers). Fix that line and import again.") \
    X(NotSoundBank, true, \
      "所选条目不是声音数据！", \
      "The selected entry is not a sound bank. Choose a sound entry.") \
    X(StreamOutOfRange, true, \
      "声音编号超出范围！", \
      "The sound stream number is out of range. Choose a stream the entry holds.") \
    X(StreamDamaged, true, \
      "声音数据已损坏，无法导出！", \
      "The sound data is damaged and cannot be exported. Check the package with verify.") \
    X(SoundImportMusicLinkOnly, true, \
      "只能替换 BGMLINK.G1L 中的声音！", \
      "Sound streams can be replaced only in BGMLINK.G1L.") \
    X(NotSoundStream, true, \
      "文件不是完整的声音流（应以 KOVS 开头，长度至少为其头部所记载的长度）！", \
      "The file is not a complete sound stream: it must start with KOVS and be at least as long as its header says.") \
    /* Pictures */ \
    X(NotBmp, true, \
      "目前只支持bmp格式图片的导入，请重新选择图片！", \
      "Only BMP pictures can be imported here. Choose a BMP file.") \
    X(BmpBitsUnsupported, true, \
      "仅支持24位色和32位色的bmp图片！", \
      "Only 24-bit and 32-bit BMP pictures are supported. Save the picture in one of these forms.") \
    X(PictureSizeMismatch, true, \
      "图片大小不相符！", \
      "The picture's size does not match: the entry's picture is {0}, the file's is {1}. Use a picture of the same size.") \
    X(DdsUnsupported, true, \
      "仅支持DXT1、DXT5和32位色格式的dds图片的导入，请重新选择图片！", \
      "Only DDS pictures in DXT1, DXT5 or 32-bit form can be imported. Choose another picture.") \
    X(NotPng, true, \
      "文件不是png图片，请重新选择图片！", \
      "The file is not a PNG picture. Choose another picture.") \
    X(PngDamaged, true, \
      "png图片已损坏，无法读取！", \
      "The PNG picture is damaged and cannot be read. Save it again from an image editor.") \
    X(EncodeFailed, true, \
      "图片编码失败！", \
      "The picture could not be encoded. Nothing was changed.") \
    X(ScratchFolderFailed, true, \
      "无法创建临时文件夹，图片转换失败！", \
      "Could not create a temporary folder, so the picture was not converted.") \
    X(ConverterStartFailed, true, \
      "纹理转换工具 Plugins/texconv 无法启动！", \
      "The texture converter Plugins/texconv could not be started. Check that it is installed there and executable.") \
    X(ConverterTimedOut, true, \
      "纹理转换工具运行超时，已被终止！", \
      "The texture converter took too long and was stopped. Try again, or import a BMP or PNG instead.") \
    X(ConverterFailed, true, \
      "纹理转换工具运行失败！", \
      "The texture converter failed. Check that Plugins/texconv works on its own.") \
    X(ConverterNoOutput, true, \
      "纹理转换工具没有生成可用的dds文件！", \
      "The texture converter did not produce a usable DDS file. Check that Plugins/texconv works on its own.") \
    /* Batch export and import */ \
    X(BatchBadFolder, true, \
      "非法路径！", \
      "The folder is not valid. Choose an existing folder.") \
    X(BatchNumberEmpty, true, \
      "序号不能为空！", \
      "The number must not be empty.") \
    X(BatchNumberInvalid, true, \
      "序号必须是不大于 4294967295 的十进制数字！", \
      "Numbers must be decimal digits, at most 4294967295.") \
    X(BatchRangeReversed, true, \
      "结束序号不能小于起始序号！", \
      "The last entry number must not be smaller than the first.") \
    X(BatchFileNumbersReversed, true, \
      "最后一个文件的序号不能小于第一个文件的序号！", \
      "The last file's number must not be smaller than the first file's.") \
    X(BatchNotForMusicLink, true, \
      "BGMLINK.G1L 中没有图片，无法批量导入或导出！", \
      "BGMLINK.G1L holds no pictures, so there is nothing to export or import in batch.") \
    X(BatchStagedPending, true, \
      "暂存区中还有未保存的修改，请先保存或撤销，再进行批量导入！", \
      "There are staged replacements that are not saved. Save or undo them before a batch import.") \
    X(BatchExportFailures, true, \
      "导出失败！\n共 {0} 张图片未能写入，第一张：{1}", \
      "The export failed.\n{0} pictures could not be written; the first: {1}") \
    X(BatchImportFailed, true, \
      "导入失败！\n{0}", \
      "The import failed.\n{0}") \
    X(BatchExportSummary, false, \
      "已导出 {0} 张图片（{1} 个图包）", \
      "Exported {0} pictures ({1} texture packs)") \
    X(BatchImportSummary, false, \
      "已替换 {0} 张图片，未改变 {1} 张，跳过 {2} 张", \
      "Replaced {0} pictures, {1} unchanged, {2} skipped") \
    X(BatchAborted, false, \
      "（已中止）", \
      " (stopped)") \
    /* The package check */ \
    X(CheckOutsideFile, false, \
      "存储位置超出了数据包文件", \
      "the stored data lies outside the package file") \
    X(CheckCompressedFlag, false, \
      "压缩标志无效（只能是 0 或 1）：{0}", \
      "the compressed flag is invalid (only 0 or 1): {0}") \
    X(CheckRawSizes, false, \
      "未压缩条目的大小与存储大小不符", \
      "the size of an uncompressed entry differs from its stored size") \
    X(CheckReadFailed, false, \
      "无法读取条目的存储数据", \
      "the stored data could not be read") \
    X(CheckTooLarge, false, \
      "记录的大小超出了压缩数据所能解压出的大小", \
      "the recorded size is larger than the compressed data unpacks to") \
    X(CheckInflate, false, \
      "压缩数据已损坏，无法解压", \
      "the compressed data is damaged and cannot be unpacked") \
    X(CheckPackHeader, false, \
      "图包头不完整", \
      "the texture pack's header is incomplete") \
    X(CheckPictureTable, false, \
      "图包的图片表超出了条目", \
      "the texture pack's picture table runs past the entry") \
    X(CheckPicture, false, \
      "图片的头或像素数据超出了条目：{0}", \
      "picture headers or pixel data run past the entry: {0}") \
    X(CheckModelChunks, false, \
      "模型的块或几何段超出了条目", \
      "the model's chunks or geometry sections run past the entry") \
    X(CheckModelVertices, false, \
      "模型的顶点缓冲超出了条目", \
      "the model's vertex buffers run past the entry") \
    X(CheckModelIndices, false, \
      "模型的索引缓冲超出了条目", \
      "the model's index buffers run past the entry") \
    X(CheckStream, false, \
      "声音数据超出了条目：{0}", \
      "sound streams run past the entry: {0}") \
    X(CheckTypeRecord, false, \
      "类型记录超出了类型表", \
      "the type record lies outside the type table") \
    X(CheckSubItems, false, \
      "类型记录的子项数过大", \
      "the type record's sub-item count is too large") \
    X(CheckTypeCount, false, \
      "类型表的条目数与索引中该数据包的记录数不符", \
      "the type table's entry count differs from the package's record count in the index") \
    X(CheckMusicTable, false, \
      "BGMLINK.G1L 的声音偏移表超出了文件", \
      "the stream offset table of BGMLINK.G1L runs past the file") \
    X(CheckMusicStream, false, \
      "声音的头或数据超出了文件，或不以 KOVS 开头", \
      "the stream's header or data runs past the file, or it does not start with KOVS") \
    X(CheckOverlap, false, \
      "存储位置与另一条目重叠：条目 {0}", \
      "the stored data overlaps another entry: entry {0}") \
    X(CheckTinyEntry, false, \
      "条目不足 5 字节，编辑器不读取它", \
      "the entry is shorter than 5 bytes; the editor does not read it") \
    X(CheckTypeDisagrees, false, \
      "类型表与内容不符：类型表为{0}，内容为{1}", \
      "the type table disagrees with the content: the table says {0}, the content is {1}") \
    X(CheckMoreNumbers, false, \
      ", …（共 {0} 个）", \
      ", ... ({0} in all)") \
    X(KindUnknown, false, \
      "未知", \
      "unknown") \
    X(KindTexturePack, false, \
      "图包（{0} 张图片）", \
      "texture pack ({0} pictures)") \
    X(KindModel, false, \
      "模型", \
      "model") \
    X(KindSoundBank, false, \
      "声音（{0} 段）", \
      "sound bank ({0} streams)") \
    X(KindMotion, false, \
      "动作", \
      "motion") \
    X(KindMisc, false, \
      "杂项", \
      "misc") \
    X(KindMusic, false, \
      "音乐", \
      "music") \
    X(KindEmptyFile, false, \
      "空文件", \
      "empty file") \
    X(KindCode, false, \
      "代码 {0}", \
      "code {0}") \
    X(KindEmptyEntry, false, \
      "空条目", \
      "empty entry") \
    X(KindOther, false, \
      "其他数据", \
      "other data") \
    X(VerifyPackage, false, \
      "数据包", \
      "package") \
    X(VerifyEntry, false, \
      "条目 {0}", \
      "entry {0}") \
    X(VerifyDamage, false, \
      "{0}：损坏：{1}", \
      "{0}: damaged: {1}") \
    X(VerifyRemark, false, \
      "{0}：提示：{1}", \
      "{0}: remark: {1}") \
    X(VerifySummary, false, \
      "{0}：检查了 {1} 个条目（存储 {2} 字节，解压后 {3} 字节）：图包 {4}，模型 {5}，声音 {6}，空 {7}，其他 {8}，无法读取 {9}。", \
      "{0}: checked {1} entries ({2} bytes stored, {3} bytes unpacked): texture packs {4}, models {5}, sound banks {6}, empty {7}, other {8}, unreadable {9}.") \
    X(VerifyClean, false, \
      "未发现损坏。", \
      "No damage found.") \
    X(VerifyCleanRemarks, false, \
      "未发现损坏（提示 {0} 条）。", \
      "No damage found (remarks: {0}).") \
    X(VerifyDamagedCount, false, \
      "发现损坏：{0} 处。", \
      "Damage found: {0} entries. Restore the damaged entries or files from a backup.") \
    /* Shared */ \
    X(ListSeparator, false, \
      "，", \
      ", ") \
    /* The command-line tool */ \
    X(CliFailed, false, \
      "操作失败！", \
      "The operation failed.") \
    X(CliSaveFailed, false, \
      "保存失败！", \
      "Saving failed.") \
    X(CliBadArgument, false, \
      "参数格式错误：{0}", \
      "Argument not understood: {1} {0}. Write it as {2}, with numbers in decimal digits.") \
    X(CliNotDecimalNumber, false, \
      "编号只能由十进制数字组成：{0}", \
      "Numbers take decimal digits only: {0}") \
    X(CliNoReplacement, false, \
      "没有要保存的替换（--data、--picture、--model 或 --sound）", \
      "Nothing to save: give at least one replacement (--data, --picture, --model or --sound).") \
    X(CliPictureNotReplaced, false, \
      "图片 {0} 不存在或无法替换！", \
      "Picture {0} does not exist or cannot be replaced.") \
    X(CliFileMissing, false, \
      "文件不存在：{0}", \
      "The file does not exist: {0}") \
    X(CliEntryOutOfRange, false, \
      "条目编号超出范围：{0}（共 {1} 个）", \
      "Entry number out of range: {0} (the package has {1} entries).") \
    X(CliNotTexturePack, false, \
      "条目 {0} 不是贴图包！", \
      "Entry {0} is not a texture pack.") \
    X(CliPictureFormat, false, \
      "无法确定图片格式：{0}。输出文件的扩展名应为 .bmp、.dds 或 .png，或用 --format 指定。", \
      "Cannot tell the picture format of {0}. Name the output file .bmp, .dds or .png, or choose the format with --format.") \
    X(CliPictureMissing, false, \
      "图片 {0} 不存在或数据不完整（贴图包共 {1} 张）！", \
      "Picture {0} does not exist or its data is incomplete (the texture pack has {1} pictures).") \
    X(CliStepFailed, false, \
      "{1}", \
      "{0}: {1}") \
    X(CliBadUiLanguage, false, \
      "环境变量 VANTREL_UI_LANG 的值无效：{0}（应为 zh 或 en）", \
      "The environment variable VANTREL_UI_LANG must be zh or en, not {0}.")

namespace vantrel {

// The underlying type is unsigned short, so the three fixed codes plus the list must stay within
// 65536 values. Inserting or reordering an X entry renumbers every later code, so code names stay
// the same but numeric values do not. MessageName gives a catalogue code's spelling from the
// stringised name, and AllMessageCodes gives the catalogue codes in list order, without these
// three.
enum class Msg : unsigned short {
    // Value 0 and the default of Message. It renders as empty text, Message::empty is true for it,
    // and it has no table entry, so MessageBoxText adds nothing to it.
    None,  // no message: a refusal the editor passes over silently
    // Renders its text field unchanged, with no placeholder filling, so a literal that contains
    // {0} stays as written; an empty Text counts as empty. The std::string and const char*
    // constructors produce this code implicitly, which is how paths and numbers become arguments.
    // For example, Message(Msg::FsOpen, {"a.bin"}) renders in English as "could not open a.bin".
    Text,  // a literal text (an argument such as a path or a number)
    // Renders each argument in order with nothing between them, so a separator has to be passed as
    // an argument itself, such as ListSeparator. SaveEntriesKept's text ends with {0}, and each
    // SaveKeptLine text starts with a line break. A List of SaveKeptLine messages as that argument
    // therefore gives one line per entry under the heading. CheckMoreNumbers likewise starts with
    // its own separator, and BatchAborted's English text starts with a space that its Chinese text
    // lacks.
    List,  // its arguments one after the other
// Each X entry contributes only its code name here, and the box flag and both texts are ignored;
// the macro is undefined right afterwards. The first entry, NameRefused, therefore gets value 3,
// FileMissing gets 4, and so on in list order, which is the arithmetic that Find reverses.
#define VANTREL_MESSAGE_CODE(code, box, chinese, english) code,
    // Placeholders are single digits, so no template can refer to an argument above {9};
    // TablesSummary and VerifySummary use all ten, from {0} to {9}. An argument that a template
    // does not name is dropped without notice, and a named argument that is not passed renders as
    // nothing, so a call with too few arguments still renders without failing.
    VANTREL_MESSAGES(VANTREL_MESSAGE_CODE)
#undef VANTREL_MESSAGE_CODE
};

}  // namespace vantrel
