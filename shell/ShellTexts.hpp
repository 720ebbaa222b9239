#pragma once
// The editor window's own texts: menus, prompts, dialogs and questions. The
// core's messages come with its outcomes.
namespace vantrel::shell::text {

// Titles
inline constexpr const char* kOpenedTitle = "真雾岚纪资源工具1.5";
inline constexpr const char* kAppName = "vantrel";
inline constexpr const char* kIdlePrompt = "就绪";
inline constexpr const char* kSizePaneStart = "图片大小";
inline constexpr const char* kToolbarName = "标准";

// Menus
inline constexpr const char* kMenuFile = "文件(&F)";
inline constexpr const char* kMenuEdit = "操作(&V)";
inline constexpr const char* kMenuBatch = "批量(&B)";
inline constexpr const char* kMenuSaveMode = "导入方式";
inline constexpr const char* kMenuLanguage = "游戏版本";
inline constexpr const char* kMenuHelp = "帮助(&H)";
inline constexpr const char* kMenuTools = "工具(&T)";

// Commands: text, prompt (tooltip after a line break where one is given)
inline constexpr const char* kOpen = "打开(&O)";
inline constexpr const char* kOpenPrompt = "打开游戏资源包";
inline constexpr const char* kExit = "退出(&X)";
inline constexpr const char* kExitPrompt = "退出应用程序";
inline constexpr const char* kImportData = "导入数据(&Y)";
inline constexpr const char* kImportDataPrompt = "在当前位置导入数据块";
inline constexpr const char* kExportData = "导出数据(&U)";
inline constexpr const char* kExportDataPrompt = "导出当前位置的数据块";
inline constexpr const char* kSave = "保存修改(&S)";
inline constexpr const char* kSavePrompt = "保存全部修改";
inline constexpr const char* kUndo = "撤消修改(&R)";
inline constexpr const char* kUndoPrompt = "撤消该处修改";
inline constexpr const char* kBatchImport = "批量导入...";
inline constexpr const char* kBatchImportPrompt = "将符合命名规则的多个图片一次性导入到资源包中";
inline constexpr const char* kBatchExport = "批量导出...";
inline constexpr const char* kBatchExportPrompt = "将范围内的图片全部导出";
inline constexpr const char* kFullMode = "完整模式";
inline constexpr const char* kFullModePrompt =
    "保存修改的内容时，会重新打包资源文件，占用硬盘空间小，但花费时间较长";
inline constexpr const char* kAppendMode = "追加模式";
inline constexpr const char* kAppendModePrompt =
    "保存修改的内容时，以追加的方式保存新数据，占用硬盘空间会变大，但花费时间很少";
inline constexpr const char* kJapanese = "日文";
inline constexpr const char* kTraditionalChinese = "繁体中文";
inline constexpr const char* kAbout = "关于 vantrel(&A)...";
inline constexpr const char* kAboutPrompt = "显示程序信息、版本号和版权信息";
inline constexpr const char* kAboutTooltip = "关于";
inline constexpr const char* kImportPicture = "导入图片(&I)";
inline constexpr const char* kImportPicturePrompt = "导入用于修改的图片";
inline constexpr const char* kExportPicture = "导出图片(&E)";
inline constexpr const char* kExportPicturePrompt = "导出当前图片";
inline constexpr const char* kImportModel = "导入模型";
inline constexpr const char* kImportModelPrompt = "替换当前位置的模型";
inline constexpr const char* kExportModel = "导出模型";
inline constexpr const char* kExportModelPrompt = "导出当前位置的模型";
inline constexpr const char* kImportSound = "导入声音";
inline constexpr const char* kImportSoundPrompt = "替换当前位置的声音数据";
inline constexpr const char* kExportSound = "导出声音";
inline constexpr const char* kExportSoundPrompt = "导出当前位置的声音数据";

// File dialog filters (Qt form of the editor's filters)
inline constexpr const char* kPackageFilter =
    "《真雾岚纪》资源文件(*.BIN *.bin);;《真雾岚纪》资源文件(*.g1l *.G1L);;所有文件(*.*) (*)";
inline constexpr const char* kPictureExportFilter = "位图文件(*.bmp);;贴图文件(*.dds);;所有文件(*.*) (*);;PNG图片(*.png)";
inline constexpr const char* kPictureImportFilter = "位图文件(*.bmp);;模型贴图(*.dds);;所有文件(*.*) (*);;PNG图片(*.png)";
inline constexpr const char* kModelFilter = "模型文件(*.obj);;所有文件(*.*) (*)";
inline constexpr const char* kSoundFilter = "声音文件(*.kvs);;所有文件(*.*) (*)";
inline constexpr const char* kDataFilter = "数据文件(*.data);;所有文件(*.*) (*)";

// About dialog
inline constexpr const char* kAboutCaption = "关于雾岚纪资源工具";
inline constexpr const char* kAboutVersion = "vantrel 1.5";
inline constexpr const char* kAboutMaker = "vantrel 项目的开发者";
inline constexpr const char* kAboutLink1 = "<a href=\"https://example.org/vantrel\">项目主页</a>";
inline constexpr const char* kAboutLink2 = "<a href=\"https://example.org/vantrel/help\">使用说明</a>";
inline constexpr const char* kOk = "确定";

// Full-mode notice dialog
inline constexpr const char* kNoticeCaption = "完整模式";
inline constexpr const char* kNoticeText =
    "    检测到修改的图片中含有需要压缩的数据，工具将对原文件进行重新打包操作，花费时间较长，请耐心等待本提示自动消失。";
inline constexpr const char* kCancel = "取消";
inline constexpr const char* kCancelling = "正在取消……";
// The repack's last progress text before it switches the files.
inline constexpr const char* kNoLongerCancellable = "正在替换原文件，已无法取消。";

// Progress of a long append or music-link save
inline constexpr const char* kSavingCaption = "保存修改";

// Pending work
inline constexpr const char* kPendingQuestion = "有 %1 项修改尚未保存。\n要先保存这些修改吗？";
inline constexpr const char* kPendingSave = "保存";
inline constexpr const char* kPendingDiscard = "放弃修改";
inline constexpr const char* kPendingCancel = "取消";
inline constexpr const char* kPendingStatus = "未保存的修改：%1";
inline constexpr const char* kPendingTooltip = "有未保存的修改";
inline constexpr const char* kWaitingForSave = "正在保存，保存结束后关闭窗口……";

// Tools > check the package
inline constexpr const char* kCheck = "检查数据包";
inline constexpr const char* kCheckPrompt = "读取数据包的每个条目，检查索引、类型表与内容是否完好";
inline constexpr const char* kCheckTitle = "检查数据包";
inline constexpr const char* kCheckRunning = "正在检查数据包……";
inline constexpr const char* kCheckPackage = "数据包";
inline constexpr const char* kCheckEntry = "条目 %1";
inline constexpr const char* kCheckDamaged = "：损坏：";
inline constexpr const char* kCheckRemark = "：提示：";
inline constexpr const char* kCheckMore = "……另有 %1 条";
inline constexpr const char* kCheckClean = "检查了 %1 个条目，未发现损坏（提示 %2 条）。";
inline constexpr const char* kCheckDamage = "检查了 %1 个条目，发现损坏 %2 处。";

// Batch export parameters
inline constexpr const char* kBatchExportCaption = "批量导出参数设定";
inline constexpr const char* kBatchExportRange = "导出数据包范围:";
inline constexpr const char* kBatchRangeDash = "——";
inline constexpr const char* kBatchNamingRule = "命名规则（此处两格可为空）：";
inline constexpr const char* kBatchNamingNumber = "序号";
inline constexpr const char* kBatchBmp = ".bmp";
inline constexpr const char* kBatchFolder = "图片路径：";
inline constexpr const char* kBatchBrowse = "浏览文件夹";
inline constexpr const char* kBatchExportFolderTitle = "导出的图片保存在此目录";

// Batch import parameters
inline constexpr const char* kBatchImportCaption = "批量导入参数设定";
inline constexpr const char* kBatchStartEntry = "起始序号:";
inline constexpr const char* kBatchImportRule = "导入图片规则：";
inline constexpr const char* kBatchImportExample =
    "例：qwe001.bmp——qwe018.bmp，第一个框填qwe，第二个框填001，第三个框留空，第四个框填018";
inline constexpr const char* kBatchFrom = "从";
inline constexpr const char* kBatchTo = "到";
inline constexpr const char* kBatchImportWarning = "注意：本功能会在点击确定按钮后立即执行修改，请注意备份。";
inline constexpr const char* kBatchImportFolderTitle = "将要导入的图片的存放目录";
inline constexpr const char* kBatchExportNames = "按批量导出的文件名导入（NNNNN_PPPPP.bmp），数据包范围:";

// Batch progress
inline constexpr const char* kBatchStart = "开始";
inline constexpr const char* kBatchAbort = "中止";
inline constexpr const char* kBatchProgress = "当前进度：";
inline constexpr const char* kBatchEntries = "数据包：";
inline constexpr const char* kWaitingForBatch = "正在中止批量操作，结束后关闭窗口……";

// View menu and its toolbar
inline constexpr const char* kMenuView = "视图(&W)";
inline constexpr const char* kViewToolbarName = "视图";
inline constexpr const char* kZoomIn = "放大";
inline constexpr const char* kZoomInPrompt = "放大显示图片";
inline constexpr const char* kZoomOut = "缩小";
inline constexpr const char* kZoomOutPrompt = "缩小显示图片";
inline constexpr const char* kActualSize = "实际大小";
inline constexpr const char* kActualSizePrompt = "按 100% 显示图片";
inline constexpr const char* kFitToWindow = "适合窗口";
inline constexpr const char* kFitToWindowPrompt = "缩放图片使其完整显示在窗口中";
inline constexpr const char* kShowAlpha = "显示透明度";
inline constexpr const char* kShowAlphaPrompt = "按透明度把图片叠加在背景上显示（仅限含透明度的图片）";
inline constexpr const char* kMenuChannel = "通道";
inline constexpr const char* kChannelColour = "全部颜色";
inline constexpr const char* kChannelRed = "红色通道 (R)";
inline constexpr const char* kChannelGreen = "绿色通道 (G)";
inline constexpr const char* kChannelBlue = "蓝色通道 (B)";
inline constexpr const char* kChannelAlpha = "透明通道 (A)";
inline constexpr const char* kChannelPrompt = "以灰度显示图片的单个通道";
inline constexpr const char* kMenuBackground = "背景";
inline constexpr const char* kBackgroundChecker = "棋盘格";
inline constexpr const char* kBackgroundBlack = "黑色";
inline constexpr const char* kBackgroundWhite = "白色";
inline constexpr const char* kBackgroundPrompt = "显示透明度时图片下方的背景";
inline constexpr const char* kGoToEntry = "转到条目...";
inline constexpr const char* kGoToEntryPrompt = "按序号选中条目";
inline constexpr const char* kGoToEntryTitle = "转到条目";
inline constexpr const char* kGoToEntryLabel = "条目序号（1 - %1）：";
inline constexpr const char* kNoSuchEntry = "没有序号为 %1 的条目。";
inline constexpr const char* kFindEntry = "查找条目";
inline constexpr const char* kFindEntryPrompt = "按序号、名称或类型筛选条目树";
inline constexpr const char* kFilterPlaceholder = "筛选：序号、名称或类型";
inline constexpr const char* kZoomStatus = "缩放：%1%";

}  // namespace vantrel::shell::text
