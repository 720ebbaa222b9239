// The message catalogue: every code has its text, arguments land in their
// places, and the editor's box form differs from the line form only by the
// closing line break and space.
#include <cstring>
#include <set>

#include "base/message_catalog.hpp"
#include "tests/support.hpp"

namespace vantrel::test {
namespace {

TEST(Messages, EveryCodeHasItsTextAndName) {
    std::set<std::string_view> names;
    for (Msg code : AllMessageCodes()) {
        const char* text = MessageTemplate(code);
        ASSERT_NE(text, nullptr) << MessageName(code);
        EXPECT_NE(std::string_view(text), "") << MessageName(code);
        EXPECT_TRUE(names.insert(MessageName(code)).second) << MessageName(code);
    }
}

TEST(Messages, TextsAsTheEditorShowsThem) {
    struct Case {
        Message message;
        std::string box;
    };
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
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\n ") == 0) line.resize(line.size() - 2);
        EXPECT_EQ(MessageText(c.message), line);
    }
    EXPECT_EQ(MessageText(Message()), "");
    EXPECT_EQ(MessageBoxText(Outcome::Silent().message), "");
}

}  // namespace
}  // namespace vantrel::test
