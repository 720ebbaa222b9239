/*
 * Holds each shell text as a constexpr pointer to its source literal; QT_TRANSLATE_NOOP only marks
 * the literal for lupdate and yields it unchanged, so no lookup happens here. The lookup happens
 * when code passes a constant to Tr, which is why widgets that read these constants again on
 * LanguageChange show the new language. Source texts that are equal within the one context become
 * one message and share one translation.
 */
#pragma once
// The editor window's own texts: menus, prompts, dialogs and questions. The
// core's messages come with its outcomes.
//
// Each text is the Chinese original, marked for Qt's translation tools in the
// one context "vantrel" and shown through Tr() (shell/UiText.hpp), which
// looks it up in the English translation when that is chosen. A new text is
// one entry here and its translation in shell/translations/vantrel_en.ts.
#include <QtGlobal>

namespace vantrel::shell::text {

// Titles
// At start and after a reset.
inline constexpr const char* kStartTitle = QT_TRANSLATE_NOOP("vantrel", "雾岚纪资源工具1.5");
// After File > Open.
inline constexpr const char* kOpenedTitle = QT_TRANSLATE_NOOP("vantrel", "真雾岚纪资源工具1.5");
// Marked like the others, so the English file may give it a translation even though the source
// already reads in Latin letters.
inline constexpr const char* kAppName = QT_TRANSLATE_NOOP("vantrel", "vantrel");
inline constexpr const char* kIdlePrompt = QT_TRANSLATE_NOOP("vantrel", "就绪");
inline constexpr const char* kSizePaneStart = QT_TRANSLATE_NOOP("vantrel", "图片大小");
inline constexpr const char* kToolbarName = QT_TRANSLATE_NOOP("vantrel", "标准");
// The content view's picture at start, with words of its own: a resource
// path, translated to the picture drawn in the chosen language.
inline constexpr const char* kWelcomePicture = QT_TRANSLATE_NOOP("vantrel", ":/vantrel/welcome.png");
// The selected entry: package section, entry number, entries in all; then
// the selected picture: its number and the pictures of the pack.
inline constexpr const char* kEntryTitle = QT_TRANSLATE_NOOP("vantrel", "%1: 数据包 %2/%3");
// The markers follow the QString::arg rule that the lowest-numbered marker is filled first, so a
// translation may reorder %1 to %3 but must keep all three; the two spaces after %1 belong to the
// text.
inline constexpr const char* kPictureTitle = QT_TRANSLATE_NOOP("vantrel", "%1  帧 %2/%3");
// The size pane beside a picture's "width*height".
inline constexpr const char* kPackRootSize = QT_TRANSLATE_NOOP("vantrel", "数据包根项");
inline constexpr const char* kNotPictureSize = QT_TRANSLATE_NOOP("vantrel", "非图片或工具尚未支持");

// The kind part of the tree's labels ("00012_图包_name", "0003_图片").
inline constexpr const char* kKindSuffixes[] = {
    QT_TRANSLATE_NOOP("vantrel", "_未知"), QT_TRANSLATE_NOOP("vantrel", "_图包"),
    QT_TRANSLATE_NOOP("vantrel", "_模型"), QT_TRANSLATE_NOOP("vantrel", "_声音"),
    QT_TRANSLATE_NOOP("vantrel", "_动作"), QT_TRANSLATE_NOOP("vantrel", "_杂项"),
    QT_TRANSLATE_NOOP("vantrel", "_音乐"), QT_TRANSLATE_NOOP("vantrel", "_空文件"),
    QT_TRANSLATE_NOOP("vantrel", "_图片")};

// Menus
inline constexpr const char* kMenuFile = QT_TRANSLATE_NOOP("vantrel", "文件(&F)");
// The letter after & is the menu's mnemonic and is drawn underlined; the translation needs its own
// & before a letter, and && would show a plain ampersand.
inline constexpr const char* kMenuEdit = QT_TRANSLATE_NOOP("vantrel", "操作(&V)");
inline constexpr const char* kMenuBatch = QT_TRANSLATE_NOOP("vantrel", "批量(&B)");
// No & here, so this submenu has no mnemonic letter in the source.
inline constexpr const char* kMenuSaveMode = QT_TRANSLATE_NOOP("vantrel", "导入方式");
// The game-version menu; its two entries, kJapanese and kTraditionalChinese, choose type tables,
// while kMenuTextLanguage holds the language of the words.
inline constexpr const char* kMenuLanguage = QT_TRANSLATE_NOOP("vantrel", "游戏版本");
inline constexpr const char* kMenuTextLanguage = QT_TRANSLATE_NOOP("vantrel", "界面语言");
inline constexpr const char* kMenuHelp = QT_TRANSLATE_NOOP("vantrel", "帮助(&H)");
inline constexpr const char* kMenuTools = QT_TRANSLATE_NOOP("vantrel", "工具(&T)");

// Commands: text, prompt (tooltip after a line break where one is given)
inline constexpr const char* kOpen = QT_TRANSLATE_NOOP("vantrel", "打开(&O)");
inline constexpr const char* kOpenPrompt = QT_TRANSLATE_NOOP("vantrel", "打开游戏资源包");
inline constexpr const char* kExit = QT_TRANSLATE_NOOP("vantrel", "退出(&X)");
inline constexpr const char* kExitPrompt = QT_TRANSLATE_NOOP("vantrel", "退出应用程序");
inline constexpr const char* kImportData = QT_TRANSLATE_NOOP("vantrel", "导入数据(&Y)");
inline constexpr const char* kImportDataPrompt = QT_TRANSLATE_NOOP("vantrel", "在当前位置导入数据块");
inline constexpr const char* kExportData = QT_TRANSLATE_NOOP("vantrel", "导出数据(&U)");
inline constexpr const char* kExportDataPrompt = QT_TRANSLATE_NOOP("vantrel", "导出当前位置的数据块");
inline constexpr const char* kSave = QT_TRANSLATE_NOOP("vantrel", "保存修改(&S)");
inline constexpr const char* kSavePrompt = QT_TRANSLATE_NOOP("vantrel", "保存全部修改");
inline constexpr const char* kUndo = QT_TRANSLATE_NOOP("vantrel", "撤消修改(&R)");
inline constexpr const char* kUndoPrompt = QT_TRANSLATE_NOOP("vantrel", "撤消该处修改");
inline constexpr const char* kBatchImport = QT_TRANSLATE_NOOP("vantrel", "批量导入...");
inline constexpr const char* kBatchImportPrompt = QT_TRANSLATE_NOOP("vantrel", "将符合命名规则的多个图片一次性导入到资源包中");
inline constexpr const char* kBatchExport = QT_TRANSLATE_NOOP("vantrel", "批量导出...");
inline constexpr const char* kBatchExportPrompt = QT_TRANSLATE_NOOP("vantrel", "将范围内的图片全部导出");
inline constexpr const char* kFullMode = QT_TRANSLATE_NOOP("vantrel", "完整模式");
// The two save modes' prompts state their cost in disk space and time; a full-mode save is the one
// NoticeDialog follows, and a long append save gets SaveProgressDialog instead.
inline constexpr const char* kFullModePrompt =
    QT_TRANSLATE_NOOP("vantrel", "保存修改的内容时，会重新打包资源文件，占用硬盘空间小，但花费时间较长");
inline constexpr const char* kAppendMode = QT_TRANSLATE_NOOP("vantrel", "追加模式");
inline constexpr const char* kAppendModePrompt =
    QT_TRANSLATE_NOOP("vantrel", "保存修改的内容时，以追加的方式保存新数据，占用硬盘空间会变大，但花费时间很少");
inline constexpr const char* kJapanese = QT_TRANSLATE_NOOP("vantrel", "日文");
// The game versions are named in the words' language, unlike the entries of kMenuTextLanguage.
inline constexpr const char* kTraditionalChinese = QT_TRANSLATE_NOOP("vantrel", "繁体中文");
// The language of the words (each language named in its own words).
inline constexpr const char* kTextChinese = QT_TRANSLATE_NOOP("vantrel", "中文");
inline constexpr const char* kTextChinesePrompt = QT_TRANSLATE_NOOP("vantrel", "菜单、对话框和消息使用中文");
// Left as English in the source too, so with either language active each entry can be read by
// those who need it.
inline constexpr const char* kTextEnglish = QT_TRANSLATE_NOOP("vantrel", "English");
inline constexpr const char* kTextEnglishPrompt = QT_TRANSLATE_NOOP("vantrel", "菜单、对话框和消息使用英文");
inline constexpr const char* kAbout = QT_TRANSLATE_NOOP("vantrel", "关于 vantrel(&A)...");
inline constexpr const char* kAboutPrompt = QT_TRANSLATE_NOOP("vantrel", "显示程序信息、版本号和版权信息");
inline constexpr const char* kAboutTooltip = QT_TRANSLATE_NOOP("vantrel", "关于");
inline constexpr const char* kImportPicture = QT_TRANSLATE_NOOP("vantrel", "导入图片(&I)");
inline constexpr const char* kImportPicturePrompt = QT_TRANSLATE_NOOP("vantrel", "导入用于修改的图片");
inline constexpr const char* kExportPicture = QT_TRANSLATE_NOOP("vantrel", "导出图片(&E)");
inline constexpr const char* kExportPicturePrompt = QT_TRANSLATE_NOOP("vantrel", "导出当前图片");
inline constexpr const char* kImportModel = QT_TRANSLATE_NOOP("vantrel", "导入模型");
inline constexpr const char* kImportModelPrompt = QT_TRANSLATE_NOOP("vantrel", "替换当前位置的模型");
inline constexpr const char* kExportModel = QT_TRANSLATE_NOOP("vantrel", "导出模型");
inline constexpr const char* kExportModelPrompt = QT_TRANSLATE_NOOP("vantrel", "导出当前位置的模型");
inline constexpr const char* kImportSound = QT_TRANSLATE_NOOP("vantrel", "导入声音");
inline constexpr const char* kImportSoundPrompt = QT_TRANSLATE_NOOP("vantrel", "替换当前位置的声音数据");
inline constexpr const char* kExportSound = QT_TRANSLATE_NOOP("vantrel", "导出声音");
inline constexpr const char* kExportSoundPrompt = QT_TRANSLATE_NOOP("vantrel", "导出当前位置的声音数据");

// File dialog filters (Qt form of the editor's filters)
inline constexpr const char* kPackageFilter =
    QT_TRANSLATE_NOOP("vantrel", "《真雾岚纪》资源文件(*.BIN *.bin);;《真雾岚纪》资源文件(*.g1l *.G1L);;所有文件(*.*) (*)");
// Qt splits these on ";;" and reads each filter's patterns from its last parenthesised group, so
// the all-files entry shows "(*.*)" in its label but matches "*"; a translation must keep every
// group and separator, and the first filter is preselected unless the caller picks another.
inline constexpr const char* kPictureExportFilter = QT_TRANSLATE_NOOP("vantrel", "位图文件(*.bmp);;贴图文件(*.dds);;所有文件(*.*) (*);;PNG图片(*.png)");
// The same four filters in the same order as the export list, with the second one labelled
// differently.
inline constexpr const char* kPictureImportFilter = QT_TRANSLATE_NOOP("vantrel", "位图文件(*.bmp);;模型贴图(*.dds);;所有文件(*.*) (*);;PNG图片(*.png)");
inline constexpr const char* kModelFilter = QT_TRANSLATE_NOOP("vantrel", "模型文件(*.obj);;所有文件(*.*) (*)");
inline constexpr const char* kSoundFilter = QT_TRANSLATE_NOOP("vantrel", "声音文件(*.kvs);;所有文件(*.*) (*)");
inline constexpr const char* kDataFilter = QT_TRANSLATE_NOOP("vantrel", "数据文件(*.data);;所有文件(*.*) (*)");

// About dialog
// The About picture, with the tool's name drawn in (a resource path, as the welcome picture's).
inline constexpr const char* kAboutPicture = QT_TRANSLATE_NOOP("vantrel", ":/vantrel/about.png");
inline constexpr const char* kAboutCaption = QT_TRANSLATE_NOOP("vantrel", "关于雾岚纪资源工具");
// Kept apart from kStartTitle, so the version in the About box and the one in the window title are
// separate texts to update together.
inline constexpr const char* kAboutVersion = QT_TRANSLATE_NOOP("vantrel", "vantrel 1.5");
inline constexpr const char* kAboutMaker = QT_TRANSLATE_NOOP("vantrel", "vantrel 项目的开发者");
// Rich text: the anchor tags and their targets must come through translation unchanged or the link
// stops working; only the words between the tags differ.
inline constexpr const char* kAboutLink1 = QT_TRANSLATE_NOOP("vantrel", "<a href=\"https://example.org/vantrel\">项目主页</a>");
inline constexpr const char* kAboutLink2 = QT_TRANSLATE_NOOP("vantrel", "<a href=\"https://example.org/vantrel/help\">使用说明</a>");
inline constexpr const char* kOk = QT_TRANSLATE_NOOP("vantrel", "确定");

// Full-mode notice dialog
inline constexpr const char* kNoticeCaption = QT_TRANSLATE_NOOP("vantrel", "完整模式");
// Begins with four spaces, which indent the first line of the word-wrapped notice label.
inline constexpr const char* kNoticeText =
    QT_TRANSLATE_NOOP("vantrel", "    检测到修改的图片中含有需要压缩的数据，工具将对原文件进行重新打包操作，花费时间较长，请耐心等待本提示自动消失。");
inline constexpr const char* kCancel = QT_TRANSLATE_NOOP("vantrel", "取消");
// Put on the notice's button by retranslate once Cancel has been clicked; after the last
// cancellable step the button instead gets kNoLongerCancellable as its tooltip, and it stays
// disabled either way.
inline constexpr const char* kCancelling = QT_TRANSLATE_NOOP("vantrel", "正在取消……");
// The repack's last progress text before it switches the files.
inline constexpr const char* kNoLongerCancellable = QT_TRANSLATE_NOOP("vantrel", "正在替换原文件，已无法取消。");

// Progress of a long append or music-link save
inline constexpr const char* kSavingCaption = QT_TRANSLATE_NOOP("vantrel", "保存修改");

// Pending work
inline constexpr const char* kPendingQuestion = QT_TRANSLATE_NOOP("vantrel", "有 %1 项修改尚未保存。\n要先保存这些修改吗？");
// The three answers to kPendingQuestion, whose %1 takes the count of unsaved changes and whose \n
// breaks it into two lines.
inline constexpr const char* kPendingSave = QT_TRANSLATE_NOOP("vantrel", "保存");
inline constexpr const char* kPendingDiscard = QT_TRANSLATE_NOOP("vantrel", "放弃修改");
// Same source text as kCancel in the same context, so both share one translation entry:
// translating one translates the other.
inline constexpr const char* kPendingCancel = QT_TRANSLATE_NOOP("vantrel", "取消");
// %1 takes the count here as well.
inline constexpr const char* kPendingStatus = QT_TRANSLATE_NOOP("vantrel", "未保存的修改：%1");
inline constexpr const char* kPendingTooltip = QT_TRANSLATE_NOOP("vantrel", "有未保存的修改");
// Shown when a close has to wait for a running save to end.
inline constexpr const char* kWaitingForSave = QT_TRANSLATE_NOOP("vantrel", "正在保存，保存结束后关闭窗口……");

// Tools > check the package
inline constexpr const char* kCheck = QT_TRANSLATE_NOOP("vantrel", "检查数据包");
inline constexpr const char* kCheckPrompt = QT_TRANSLATE_NOOP("vantrel", "读取数据包的每个条目，检查索引、类型表与内容是否完好");
inline constexpr const char* kCheckTitle = QT_TRANSLATE_NOOP("vantrel", "检查数据包");
inline constexpr const char* kCheckRunning = QT_TRANSLATE_NOOP("vantrel", "正在检查数据包……");
inline constexpr const char* kCheckPackage = QT_TRANSLATE_NOOP("vantrel", "数据包");
// %1 is the entry's number.
inline constexpr const char* kCheckEntry = QT_TRANSLATE_NOOP("vantrel", "条目 %1");
// Both separators open and close with full-width colons, so the translation must bring its own
// separators in the same places.
inline constexpr const char* kCheckDamaged = QT_TRANSLATE_NOOP("vantrel", "：损坏：");
inline constexpr const char* kCheckRemark = QT_TRANSLATE_NOOP("vantrel", "：提示：");
// %1 is a count of further findings not shown.
inline constexpr const char* kCheckMore = QT_TRANSLATE_NOOP("vantrel", "……另有 %1 条");
// %1 is the number of entries checked in both summaries; %2 counts remarks in this one and damage
// in kCheckDamage.
inline constexpr const char* kCheckClean = QT_TRANSLATE_NOOP("vantrel", "检查了 %1 个条目，未发现损坏（提示 %2 条）。");
inline constexpr const char* kCheckDamage = QT_TRANSLATE_NOOP("vantrel", "检查了 %1 个条目，发现损坏 %2 处。");

// Batch export parameters
inline constexpr const char* kBatchExportCaption = QT_TRANSLATE_NOOP("vantrel", "批量导出参数设定");
inline constexpr const char* kBatchExportRange = QT_TRANSLATE_NOOP("vantrel", "导出数据包范围:");
inline constexpr const char* kBatchRangeDash = QT_TRANSLATE_NOOP("vantrel", "——");
inline constexpr const char* kBatchNamingRule = QT_TRANSLATE_NOOP("vantrel", "命名规则（此处两格可为空）：");
inline constexpr const char* kBatchNamingNumber = QT_TRANSLATE_NOOP("vantrel", "序号");
// An extension marked as a text, so the English file should keep it as it is.
inline constexpr const char* kBatchBmp = QT_TRANSLATE_NOOP("vantrel", ".bmp");
inline constexpr const char* kBatchFolder = QT_TRANSLATE_NOOP("vantrel", "图片路径：");
inline constexpr const char* kBatchBrowse = QT_TRANSLATE_NOOP("vantrel", "浏览文件夹");
inline constexpr const char* kBatchExportFolderTitle = QT_TRANSLATE_NOOP("vantrel", "导出的图片保存在此目录");

// Batch import parameters
inline constexpr const char* kBatchImportCaption = QT_TRANSLATE_NOOP("vantrel", "批量导入参数设定");
inline constexpr const char* kBatchStartEntry = QT_TRANSLATE_NOOP("vantrel", "起始序号:");
inline constexpr const char* kBatchImportRule = QT_TRANSLATE_NOOP("vantrel", "导入图片规则：");
// The example spans qwe001 to qwe018, eighteen pictures numbered with three digits.
inline constexpr const char* kBatchImportExample =
    QT_TRANSLATE_NOOP("vantrel", "例：qwe001.bmp——qwe018.bmp，第一个框填qwe，第二个框填001，第三个框留空，第四个框填018");
inline constexpr const char* kBatchFrom = QT_TRANSLATE_NOOP("vantrel", "从");
inline constexpr const char* kBatchTo = QT_TRANSLATE_NOOP("vantrel", "到");
inline constexpr const char* kBatchImportWarning = QT_TRANSLATE_NOOP("vantrel", "注意：本功能会在点击确定按钮后立即执行修改，请注意备份。");
inline constexpr const char* kBatchImportFolderTitle = QT_TRANSLATE_NOOP("vantrel", "将要导入的图片的存放目录");
// The NNNNN_PPPPP.bmp pattern is shown to the user as written and belongs unchanged in the
// translation.
inline constexpr const char* kBatchExportNames = QT_TRANSLATE_NOOP("vantrel", "按批量导出的文件名导入（NNNNN_PPPPP.bmp），数据包范围:");

// Batch progress
inline constexpr const char* kBatchStart = QT_TRANSLATE_NOOP("vantrel", "开始");
inline constexpr const char* kBatchAbort = QT_TRANSLATE_NOOP("vantrel", "中止");
inline constexpr const char* kBatchProgress = QT_TRANSLATE_NOOP("vantrel", "当前进度：");
inline constexpr const char* kBatchEntries = QT_TRANSLATE_NOOP("vantrel", "数据包：");
// Pairs with kWaitingForSave: shown when a close waits for a batch being aborted.
inline constexpr const char* kWaitingForBatch = QT_TRANSLATE_NOOP("vantrel", "正在中止批量操作，结束后关闭窗口……");

// View menu and its toolbar
inline constexpr const char* kMenuView = QT_TRANSLATE_NOOP("vantrel", "视图(&W)");
// The view toolbar's own name, apart from kToolbarName of the standard one.
inline constexpr const char* kViewToolbarName = QT_TRANSLATE_NOOP("vantrel", "视图");
inline constexpr const char* kZoomIn = QT_TRANSLATE_NOOP("vantrel", "放大");
inline constexpr const char* kZoomInPrompt = QT_TRANSLATE_NOOP("vantrel", "放大显示图片");
inline constexpr const char* kZoomOut = QT_TRANSLATE_NOOP("vantrel", "缩小");
inline constexpr const char* kZoomOutPrompt = QT_TRANSLATE_NOOP("vantrel", "缩小显示图片");
inline constexpr const char* kActualSize = QT_TRANSLATE_NOOP("vantrel", "实际大小");
inline constexpr const char* kActualSizePrompt = QT_TRANSLATE_NOOP("vantrel", "按 100% 显示图片");
inline constexpr const char* kFitToWindow = QT_TRANSLATE_NOOP("vantrel", "适合窗口");
inline constexpr const char* kFitToWindowPrompt = QT_TRANSLATE_NOOP("vantrel", "缩放图片使其完整显示在窗口中");
inline constexpr const char* kShowAlpha = QT_TRANSLATE_NOOP("vantrel", "显示透明度");
inline constexpr const char* kShowAlphaPrompt = QT_TRANSLATE_NOOP("vantrel", "按透明度把图片叠加在背景上显示（仅限含透明度的图片）");
inline constexpr const char* kMenuChannel = QT_TRANSLATE_NOOP("vantrel", "通道");
inline constexpr const char* kChannelColour = QT_TRANSLATE_NOOP("vantrel", "全部颜色");
inline constexpr const char* kChannelRed = QT_TRANSLATE_NOOP("vantrel", "红色通道 (R)");
inline constexpr const char* kChannelGreen = QT_TRANSLATE_NOOP("vantrel", "绿色通道 (G)");
inline constexpr const char* kChannelBlue = QT_TRANSLATE_NOOP("vantrel", "蓝色通道 (B)");
inline constexpr const char* kChannelAlpha = QT_TRANSLATE_NOOP("vantrel", "透明通道 (A)");
// A single prompt is given for the four channel entries, as kBackgroundPrompt is for the three
// backgrounds.
inline constexpr const char* kChannelPrompt = QT_TRANSLATE_NOOP("vantrel", "以灰度显示图片的单个通道");
inline constexpr const char* kMenuBackground = QT_TRANSLATE_NOOP("vantrel", "背景");
inline constexpr const char* kBackgroundChecker = QT_TRANSLATE_NOOP("vantrel", "棋盘格");
inline constexpr const char* kBackgroundBlack = QT_TRANSLATE_NOOP("vantrel", "黑色");
inline constexpr const char* kBackgroundWhite = QT_TRANSLATE_NOOP("vantrel", "白色");
inline constexpr const char* kBackgroundPrompt = QT_TRANSLATE_NOOP("vantrel", "显示透明度时图片下方的背景");
inline constexpr const char* kGoToEntry = QT_TRANSLATE_NOOP("vantrel", "转到条目...");
inline constexpr const char* kGoToEntryPrompt = QT_TRANSLATE_NOOP("vantrel", "按序号选中条目");
inline constexpr const char* kGoToEntryTitle = QT_TRANSLATE_NOOP("vantrel", "转到条目");
// %1 is the highest entry number; the lowest is always 1 in this text.
inline constexpr const char* kGoToEntryLabel = QT_TRANSLATE_NOOP("vantrel", "条目序号（1 - %1）：");
inline constexpr const char* kNoSuchEntry = QT_TRANSLATE_NOOP("vantrel", "没有序号为 %1 的条目。");
inline constexpr const char* kFindEntry = QT_TRANSLATE_NOOP("vantrel", "查找条目");
// Its prompt and kFilterPlaceholder list the same three things to match by.
inline constexpr const char* kFindEntryPrompt = QT_TRANSLATE_NOOP("vantrel", "按序号、名称或类型筛选条目树");
inline constexpr const char* kFilterPlaceholder = QT_TRANSLATE_NOOP("vantrel", "筛选：序号、名称或类型");
// %1 takes the zoom figure and the trailing % stays a literal sign, since QString::arg fills only
// markers followed by digits: 150 gives a text ending in 150%.
inline constexpr const char* kZoomStatus = QT_TRANSLATE_NOOP("vantrel", "缩放：%1%");

}  // namespace vantrel::shell::text
