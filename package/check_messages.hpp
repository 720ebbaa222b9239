#pragma once
// Texts of the findings of the package check (verify).
namespace vantrel::msg {

// Damage found by the check
inline constexpr const char* kCheckOutsideFile = "存储位置超出了数据包文件";
inline constexpr const char* kCheckCompressedFlag = "压缩标志无效（只能是 0 或 1）：";  // followed by the value
inline constexpr const char* kCheckRawSizes = "未压缩条目的大小与存储大小不符";
inline constexpr const char* kCheckReadFailed = "无法读取条目的存储数据";
inline constexpr const char* kCheckTooLarge = "记录的大小超出了压缩数据所能解压出的大小";
inline constexpr const char* kCheckInflate = "压缩数据已损坏，无法解压";
inline constexpr const char* kCheckPackHeader = "图包头不完整";
inline constexpr const char* kCheckPictureTable = "图包的图片表超出了条目";
inline constexpr const char* kCheckPicture = "图片的头或像素数据超出了条目：";  // followed by picture numbers
inline constexpr const char* kCheckModelChunks = "模型的块或几何段超出了条目";
inline constexpr const char* kCheckModelVertices = "模型的顶点缓冲超出了条目";
inline constexpr const char* kCheckModelIndices = "模型的索引缓冲超出了条目";
inline constexpr const char* kCheckStream = "声音数据超出了条目：";  // followed by stream numbers
inline constexpr const char* kCheckTypeRecord = "类型记录超出了类型表";
inline constexpr const char* kCheckSubItems = "类型记录的子项数过大";
inline constexpr const char* kCheckTypeCount = "类型表的条目数与索引中该数据包的记录数不符";
inline constexpr const char* kCheckMusicTable = "BGMLINK.G1L 的声音偏移表超出了文件";
inline constexpr const char* kCheckMusicStream = "声音的头或数据超出了文件，或不以 KOVS 开头";

// Remarks (not damage)
inline constexpr const char* kCheckOverlap = "存储位置与另一条目重叠：条目 ";  // followed by its number
inline constexpr const char* kCheckTinyEntry = "条目不足 5 字节，编辑器不读取它";
inline constexpr const char* kCheckTypeDisagrees = "类型表与内容不符：";  // followed by both descriptions

}  // namespace vantrel::msg
