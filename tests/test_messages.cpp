// The message catalogue: every code has its text, arguments land in their
// places, and the editor's box form differs from the line form only by the
// closing line break and space. Every code has English beside the Chinese.
#include <cctype>
#include <cstring>
#include <set>

#include "base/message_catalog.hpp"
#include "tests/support.hpp"

namespace vantrel::test {
namespace {

// Walks every code: each must have a non-null, non-empty template and a name no other code has.
TEST(Messages, EveryCodeHasItsTextAndName) {
    std::set<std::string_view> names;
    for (Msg code : AllMessageCodes()) {
        const char* text = MessageTemplate(code);
        ASSERT_NE(text, nullptr) << MessageName(code);
        EXPECT_NE(std::string_view(text), "") << MessageName(code);
        // insert returns false in .second for a name already in the set, which marks a duplicate.
        EXPECT_TRUE(names.insert(MessageName(code)).second) << MessageName(code);
    }
}

TEST(Messages, TextsAsTheEditorShowsThem) {
    struct Case {
        Message message;
        std::string box;
    };
    // Arguments may be plain strings, other codes or nested Messages. The SaveFailed case puts the
    // text of strerror(errno) inside the full-width parentheses after the file name.
    const Case cases[] = {
        {Msg::StagingFull, "暂存空间已满，请先进行保存！\n "},
        {Msg::Busy, "正在处理数据包中……请等待操作完成！"},
        {Msg::NameRefused, "仅支持游戏目录下的资源文件，且文件名不能更改！"},
        {Message(Msg::TypeTableUnreadable, {"/t/CHT/LINKDATA0.DATAINFO"}), "类型表读取失败：/t/CHT/LINKDATA0.DATAINFO\n "},
        {Message(Msg::SaveFailed, {WithSystemError(Message(Msg::FsOpen, {"LINKDATA0.BIN"})), Msg::SaveNothingWritten}),
         std::string("保存失败：无法打开 LINKDATA0.BIN（") + strerror(errno) +
             "）\n数据包未被修改，所有修改仍保留在暂存区中。\n "},
        {Message(Msg::SaveEntriesKept,
                 {Message(Msg::List, {Message(Msg::SaveKeptLine, {"00003", Message::Reason(Msg::EntryReadFailed)}),
                                      Message(Msg::SaveKeptLine, {"00007", Msg::MusicLinkDamaged})})}),
         "以下条目未能保存，其修改仍保留在暂存区中：\n条目 00003：数据读取失败\n条目 00007：BGMLINK.G1L "
         "文件已损坏，无法读取！\n "},
        {Message(Msg::SaveDiskFull, {"3.0 MiB", "1.0 MiB", Msg::SaveNothingWritten}),
         "磁盘空间不足，无法保存！需要 3.0 MiB，可用 1.0 MiB。\n数据包未被修改，所有修改仍保留在暂存区中。\n "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageBoxText(c.message), c.box);
        // The line form is the same text without the box's closing "\n ".
        std::string line = c.box;
        // Only a box ending in "\n " loses those two characters. Texts like Busy and NameRefused
        // have no such ending, so both forms are equal.
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\n ") == 0) line.resize(line.size() - 2);
        EXPECT_EQ(MessageText(c.message), line);
    }
    // An empty Message and a silent Outcome give empty text in both forms.
    EXPECT_EQ(MessageText(Message()), "");
    EXPECT_EQ(MessageBoxText(Outcome::Silent().message), "");
}

// The {n} of a template, as the catalogue reads them.
std::set<int> Placeholders(const std::string& text) {
    std::set<int> found;
    // Only single-digit placeholders count: "{10}" yields nothing, while "a{1}b{0}" yields {0, 1}.
    for (std::size_t i = 0; i + 2 < text.size(); ++i)
        if (text[i] == '{' && text[i + 1] >= '0' && text[i + 1] <= '9' && text[i + 2] == '}') found.insert(text[i + 1] - '0');
    return found;
}

// Every code needs a non-empty English template with no CJK character, which uses every argument
// the Chinese uses and numbers its arguments from 0 with no gaps.
TEST(Messages, EveryCodeHasEnglishWithTheSameArguments) {
    for (Msg code : AllMessageCodes()) {
        SCOPED_TRACE(std::string(MessageName(code)));
        const char* chinese = MessageTemplate(code, UiLanguage::Chinese);
        const char* english = MessageTemplate(code, UiLanguage::English);
        ASSERT_NE(english, nullptr);
        ASSERT_NE(chinese, nullptr);
        EXPECT_NE(std::string_view(english), "");
        EXPECT_FALSE(HasCjkCharacter(english)) << english;
        // English shows whatever the Chinese shows, and may name details the
        // Chinese leaves out; the arguments it uses are 0, 1, ... without gaps.
        const std::set<int> zh = Placeholders(chinese), en = Placeholders(english);
        for (int n : zh) EXPECT_TRUE(en.count(n)) << "{" << n << "} missing from: " << english;
        int expected = 0;
        // The set iterates in ascending order, so {0, 2} fails when 2 is compared with the
        // expected 1.
        for (int n : en) EXPECT_EQ(n, expected++) << english;
        // Braces are placeholders and nothing else.
        const std::string text = english;
        // Each '{' must begin a "{d}" with one digit; a stray or unclosed brace fails.
        for (std::size_t i = text.find('{'); i != std::string::npos; i = text.find('{', i + 1))
            EXPECT_TRUE(i + 2 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])) && text[i + 2] == '}')
                << english;
    }
}

TEST(Messages, CjkCharactersAreRecognised) {
    EXPECT_FALSE(HasCjkCharacter("Could not read /tmp/a.bmp (No such file)"));
    // Byte strings are UTF-8. Accented Latin, the ellipsis and the numero sign are outside the CJK
    // ranges the check looks for.
    EXPECT_FALSE(HasCjkCharacter("caf\xc3\xa9 \xe2\x80\xa6 \xe2\x84\x96"));  // Latin, ellipsis, numero sign
    EXPECT_TRUE(HasCjkCharacter("entry 00001_标题"));
    EXPECT_TRUE(HasCjkCharacter("x\xe3\x80\x82"));      // ideographic full stop
    EXPECT_TRUE(HasCjkCharacter("\xef\xbc\x81"));        // full-width exclamation mark
    EXPECT_TRUE(HasCjkCharacter("効果音"));                 // kanji and kana
    // A lone lead byte of a three-byte sequence is not decoded as a character.
    EXPECT_FALSE(HasCjkCharacter("\xe6"));                 // a cut sequence is no character
    UiLanguage language = UiLanguage::Chinese;
    EXPECT_TRUE(ParseUiLanguage("en", language));
    EXPECT_EQ(language, UiLanguage::English);
    EXPECT_TRUE(ParseUiLanguage("zh", language));
    EXPECT_EQ(language, UiLanguage::Chinese);
    // Only the exact lowercase "en" and "zh" are accepted: no empty value, capitals, full names,
    // other languages or region suffixes.
    for (const char* bad : {"", "EN", "english", "ja", "zh-CN"}) EXPECT_FALSE(ParseUiLanguage(bad, language)) << bad;
}

// The English texts carry details that the Chinese leaves out, such as sizes, paths and the
// argument that failed.
TEST(Messages, EnglishTextsCarryTheDetails) {
    struct Case {
        Message message;
        std::string chinese;
        std::string english;
    };
    const Case cases[] = {
        {Message(Msg::PictureSizeMismatch, {"16x8", "16x16"}), "图片大小不相符！",
         "The picture's size does not match: the entry's picture is 16x8, the file's is 16x16. Use a picture of the "
         "same size."},
        {Message(Msg::FileReadFailed, {"/m/a.bmp"}), "文件读取失败！",
         "Could not read the file /m/a.bmp. Make sure it exists, is readable and complete."},
        {Message(Msg::ObjVertexNotNumbers, {"12"}), "导入失败！OBJ 文件第 12 行的顶点坐标不是三个数字。",
         "The import failed: line 12 of the OBJ file does not hold three numbers as vertex coordinates. Fix that line "
         "and import again."},
        {Message(Msg::TablesNotFound,
                 {Message(Msg::List, {"/opt/t", Msg::ListSeparator, "/home/u/t"})}),
         "找不到类型表 LINKDATA0.DATAINFO … LINKDATA4.DATAINFO。已查找：/opt/t，/home/u/t\n"
         "请把类型表放在程序所在的文件夹，或用 --tables 或环境变量 VANTREL_TABLES 指定其文件夹。",
         "Could not find the type tables LINKDATA0.DATAINFO .. LINKDATA4.DATAINFO. Looked in: /opt/t, /home/u/t\n"
         "Put the tables in the program's folder, or name their folder with --tables or the environment variable "
         "VANTREL_TABLES."},
        {Message(Msg::CliBadArgument, {"3=x.bmp", "--picture", "--picture ENTRY:PICTURE=FILE"}),
         "参数格式错误：3=x.bmp",
         "Argument not understood: --picture 3=x.bmp. Write it as --picture ENTRY:PICTURE=FILE, with numbers in decimal "
         "digits."},
        // A reason inside a list loses its closing mark in both languages.
        {Message(Msg::SaveEntriesKept, {Message(Msg::SaveKeptLine, {"00003", Message::Reason(Msg::EntryReadFailed)})}),
         "以下条目未能保存，其修改仍保留在暂存区中：\n条目 00003：数据读取失败",
         "These entries could not be saved; their replacements are still staged:\nentry 00003: Could not read the "
         "entry's data from the package file"},
        {Message(Msg::CliStepFailed, {"--data 9=a.data", Msg::NotModel}), "所选条目不是模型！",
         "--data 9=a.data: The selected entry is not a model. Choose a model entry."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageText(c.message), c.chinese);
        // Without an explicit language, MessageText gives Chinese; English is asked for by passing
        // UiLanguage::English.
        EXPECT_EQ(MessageText(c.message, UiLanguage::English), c.english);
        // English boxes end with the text; Chinese ones keep their line break and space.
        EXPECT_EQ(MessageBoxText(c.message, UiLanguage::English), c.english);
    }
    // A bare code is accepted where a Message is expected, and its Chinese box keeps the closing
    // line break and space.
    EXPECT_EQ(MessageBoxText(Msg::StagingFull), "暂存空间已满，请先进行保存！\n ");
    EXPECT_EQ(MessageBoxText(Msg::StagingFull, UiLanguage::English),
              "The staging area is full. Save the replacements made so far first.");
}

}  // namespace
}  // namespace vantrel::test
