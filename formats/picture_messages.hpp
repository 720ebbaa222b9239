/*
 * Failure texts for picture reading, encoding and the external converter, each ending with a
 * newline and a space.
 */
#pragma once
// Messages of picture import, export and conversion.
namespace vantrel::msg {

// Returned when a file not named .dds fails BMP recognition.
inline constexpr const char* kNotBmp = "目前只支持bmp格式图片的导入，请重新选择图片！\n ";
inline constexpr const char* kBmpBitsUnsupported = "仅支持24位色和32位色的bmp图片！\n ";
inline constexpr const char* kPictureSizeMismatch = "图片大小不相符！\n ";
// Covers every DDS header the reader rejects as Unsupported.
inline constexpr const char* kDdsUnsupported = "仅支持DXT1和DXT5格式的dds图片的导入，请重新选择图片！\n ";

inline constexpr const char* kEncodeFailed = "图片编码失败！\n ";
inline constexpr const char* kScratchFolderFailed = "无法创建临时文件夹，图片转换失败！\n ";
inline constexpr const char* kConverterStartFailed = "纹理转换工具 Plugins/texconv 无法启动！\n ";
inline constexpr const char* kConverterTimedOut = "纹理转换工具运行超时，已被终止！\n ";
inline constexpr const char* kConverterFailed = "纹理转换工具运行失败！\n ";
inline constexpr const char* kConverterNoOutput = "纹理转换工具没有生成可用的dds文件！\n ";

}  // namespace vantrel::msg
