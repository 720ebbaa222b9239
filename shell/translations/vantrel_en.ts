<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>vantrel</name>
    <message>
        <source>雾岚纪资源工具1.5</source>
        <translation>Wulanji Resource Tool 1.5</translation>
    </message>
    <message>
        <source>真雾岚纪资源工具1.5</source>
        <translation>True Wulanji Resource Tool 1.5</translation>
    </message>
    <message>
        <source>vantrel</source>
        <translation>vantrel</translation>
    </message>
    <message>
        <source>就绪</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>图片大小</source>
        <translation>Picture size</translation>
    </message>
    <message>
        <source>标准</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>%1: 数据包 %2/%3</source>
        <translation>%1: entry %2/%3</translation>
    </message>
    <message>
        <source>%1  帧 %2/%3</source>
        <translation>%1  picture %2/%3</translation>
    </message>
    <message>
        <source>数据包根项</source>
        <translation>Pack root</translation>
    </message>
    <message>
        <source>非图片或工具尚未支持</source>
        <translation>Not a picture</translation>
    </message>
    <message>
        <source>_未知</source>
        <translation>_unknown</translation>
    </message>
    <message>
        <source>_图包</source>
        <translation>_textures</translation>
    </message>
    <message>
        <source>_模型</source>
        <translation>_model</translation>
    </message>
    <message>
        <source>_声音</source>
        <translation>_sound</translation>
    </message>
    <message>
        <source>_动作</source>
        <translation>_motion</translation>
    </message>
    <message>
        <source>_杂项</source>
        <translation>_misc</translation>
    </message>
    <message>
        <source>_音乐</source>
        <translation>_music</translation>
    </message>
    <message>
        <source>_空文件</source>
        <translation>_empty</translation>
    </message>
    <message>
        <source>_图片</source>
        <translation>_picture</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>操作(&amp;V)</source>
        <translation>&amp;Actions</translation>
    </message>
    <message>
        <source>批量(&amp;B)</source>
        <translation>&amp;Batch</translation>
    </message>
    <message>
        <source>导入方式</source>
        <translation>Save mode</translation>
    </message>
    <message>
        <source>游戏版本</source>
        <translation>Game version</translation>
    </message>
    <message>
        <source>界面语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>工具(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>打开(&amp;O)</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>打开游戏资源包</source>
        <translation>Open a game resource package</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>退出应用程序</source>
        <translation>Quit the application</translation>
    </message>
    <message>
        <source>导入数据(&amp;Y)</source>
        <translation>Import &amp;data</translation>
    </message>
    <message>
        <source>在当前位置导入数据块</source>
        <translation>Import a data block at the selected entry</translation>
    </message>
    <message>
        <source>导出数据(&amp;U)</source>
        <translation>Export d&amp;ata</translation>
    </message>
    <message>
        <source>导出当前位置的数据块</source>
        <translation>Export the data block of the selected entry</translation>
    </message>
    <message>
        <source>保存修改(&amp;S)</source>
        <translation>&amp;Save changes</translation>
    </message>
    <message>
        <source>保存全部修改</source>
        <translation>Save all changes</translation>
    </message>
    <message>
        <source>撤消修改(&amp;R)</source>
        <translation>&amp;Undo change</translation>
    </message>
    <message>
        <source>撤消该处修改</source>
        <translation>Undo the change made here</translation>
    </message>
    <message>
        <source>批量导入...</source>
        <translation>Batch import...</translation>
    </message>
    <message>
        <source>将符合命名规则的多个图片一次性导入到资源包中</source>
        <translation>Import many pictures named by a rule into the package at once</translation>
    </message>
    <message>
        <source>批量导出...</source>
        <translation>Batch export...</translation>
    </message>
    <message>
        <source>将范围内的图片全部导出</source>
        <translation>Export every picture of a range of entries</translation>
    </message>
    <message>
        <source>完整模式</source>
        <translation>Full mode</translation>
    </message>
    <message>
        <source>保存修改的内容时，会重新打包资源文件，占用硬盘空间小，但花费时间较长</source>
        <translation>Saving rebuilds the resource files: they take little disk space, but saving takes longer</translation>
    </message>
    <message>
        <source>追加模式</source>
        <translation>Append mode</translation>
    </message>
    <message>
        <source>保存修改的内容时，以追加的方式保存新数据，占用硬盘空间会变大，但花费时间很少</source>
        <translation>Saving appends the new data: the files grow on disk, but saving is quick</translation>
    </message>
    <message>
        <source>日文</source>
        <translation>Japanese</translation>
    </message>
    <message>
        <source>繁体中文</source>
        <translation>Traditional Chinese</translation>
    </message>
    <message>
        <source>中文</source>
        <translation>中文</translation>
    </message>
    <message>
        <source>菜单、对话框和消息使用中文</source>
        <translation>Show menus, dialogs and messages in Chinese</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>菜单、对话框和消息使用英文</source>
        <translation>Show menus, dialogs and messages in English</translation>
    </message>
    <message>
        <source>关于 vantrel(&amp;A)...</source>
        <translation>&amp;About vantrel...</translation>
    </message>
    <message>
        <source>显示程序信息、版本号和版权信息</source>
        <translation>Show the program&apos;s information, version and copyright</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>导入图片(&amp;I)</source>
        <translation>&amp;Import picture</translation>
    </message>
    <message>
        <source>导入用于修改的图片</source>
        <translation>Import a picture to replace the selected one</translation>
    </message>
    <message>
        <source>导出图片(&amp;E)</source>
        <translation>&amp;Export picture</translation>
    </message>
    <message>
        <source>导出当前图片</source>
        <translation>Export the selected picture</translation>
    </message>
    <message>
        <source>导入模型</source>
        <translation>Import model</translation>
    </message>
    <message>
        <source>替换当前位置的模型</source>
        <translation>Replace the model of the selected entry</translation>
    </message>
    <message>
        <source>导出模型</source>
        <translation>Export model</translation>
    </message>
    <message>
        <source>导出当前位置的模型</source>
        <translation>Export the model of the selected entry</translation>
    </message>
    <message>
        <source>导入声音</source>
        <translation>Import sound</translation>
    </message>
    <message>
        <source>替换当前位置的声音数据</source>
        <translation>Replace the sound data of the selected item</translation>
    </message>
    <message>
        <source>导出声音</source>
        <translation>Export sound</translation>
    </message>
    <message>
        <source>导出当前位置的声音数据</source>
        <translation>Export the sound data of the selected item</translation>
    </message>
    <message>
        <source>《真雾岚纪》资源文件(*.BIN *.bin);;《真雾岚纪》资源文件(*.g1l *.G1L);;所有文件(*.*) (*)</source>
        <translation>True Wulanji resource files (*.BIN *.bin);;True Wulanji resource files (*.g1l *.G1L);;All files (*.*) (*)</translation>
    </message>
    <message>
        <source>位图文件(*.bmp);;贴图文件(*.dds);;所有文件(*.*) (*);;PNG图片(*.png)</source>
        <translation>Bitmap files (*.bmp);;Texture files (*.dds);;All files (*.*) (*);;PNG pictures (*.png)</translation>
    </message>
    <message>
        <source>位图文件(*.bmp);;模型贴图(*.dds);;所有文件(*.*) (*);;PNG图片(*.png)</source>
        <translation>Bitmap files (*.bmp);;Model textures (*.dds);;All files (*.*) (*);;PNG pictures (*.png)</translation>
    </message>
    <message>
        <source>模型文件(*.obj);;所有文件(*.*) (*)</source>
        <translation>Model files (*.obj);;All files (*.*) (*)</translation>
    </message>
    <message>
        <source>声音文件(*.kvs);;所有文件(*.*) (*)</source>
        <translation>Sound files (*.kvs);;All files (*.*) (*)</translation>
    </message>
    <message>
        <source>数据文件(*.data);;所有文件(*.*) (*)</source>
        <translation>Data files (*.data);;All files (*.*) (*)</translation>
    </message>
    <message>
        <source>关于雾岚纪资源工具</source>
        <translation>About the Wulanji Resource Tool</translation>
    </message>
    <message>
        <source>vantrel 1.5</source>
        <translation>vantrel 1.5</translation>
    </message>
    <message>
        <source>vantrel 项目的开发者</source>
        <translation>The developers of the vantrel project</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;https://example.org/vantrel&quot;&gt;项目主页&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;https://example.org/vantrel&quot;&gt;Project home page&lt;/a&gt;</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;https://example.org/vantrel/help&quot;&gt;使用说明&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;https://example.org/vantrel/help&quot;&gt;User guide&lt;/a&gt;</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>    检测到修改的图片中含有需要压缩的数据，工具将对原文件进行重新打包操作，花费时间较长，请耐心等待本提示自动消失。</source>
        <translation>    The changed pictures hold data that must be compressed, so the tool rebuilds the original files. This takes a while: please wait until this notice disappears by itself.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>正在取消……</source>
        <translation>Cancelling...</translation>
    </message>
    <message>
        <source>正在替换原文件，已无法取消。</source>
        <translation>Replacing the original files; this can no longer be cancelled.</translation>
    </message>
    <message>
        <source>保存修改</source>
        <translation>Saving changes</translation>
    </message>
    <message>
        <source>有 %1 项修改尚未保存。
要先保存这些修改吗？</source>
        <translation>Changes not saved: %1.
Save them first?</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>放弃修改</source>
        <translation>Discard changes</translation>
    </message>
    <message>
        <source>未保存的修改：%1</source>
        <translation>Unsaved changes: %1</translation>
    </message>
    <message>
        <source>有未保存的修改</source>
        <translation>Has unsaved changes</translation>
    </message>
    <message>
        <source>正在保存，保存结束后关闭窗口……</source>
        <translation>Saving; the window closes when the save is done...</translation>
    </message>
    <message>
        <source>检查数据包</source>
        <translation>Check package</translation>
    </message>
    <message>
        <source>读取数据包的每个条目，检查索引、类型表与内容是否完好</source>
        <translation>Read every entry of the package and check that the index, the type table and the contents are sound</translation>
    </message>
    <message>
        <source>正在检查数据包……</source>
        <translation>Checking the package...</translation>
    </message>
    <message>
        <source>数据包</source>
        <translation>Package</translation>
    </message>
    <message>
        <source>条目 %1</source>
        <translation>Entry %1</translation>
    </message>
    <message>
        <source>：损坏：</source>
        <translation>: damaged: </translation>
    </message>
    <message>
        <source>：提示：</source>
        <translation>: note: </translation>
    </message>
    <message>
        <source>……另有 %1 条</source>
        <translation>... and %1 more</translation>
    </message>
    <message>
        <source>检查了 %1 个条目，未发现损坏（提示 %2 条）。</source>
        <translation>Checked %1 entries: no damage found (%2 notes).</translation>
    </message>
    <message>
        <source>检查了 %1 个条目，发现损坏 %2 处。</source>
        <translation>Checked %1 entries: %2 damaged.</translation>
    </message>
    <message>
        <source>批量导出参数设定</source>
        <translation>Batch export settings</translation>
    </message>
    <message>
        <source>导出数据包范围:</source>
        <translation>Export entries:</translation>
    </message>
    <message>
        <source>——</source>
        <translation>to</translation>
    </message>
    <message>
        <source>命名规则（此处两格可为空）：</source>
        <translation>Naming rule (these two boxes may stay empty):</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>number</translation>
    </message>
    <message>
        <source>.bmp</source>
        <translation>.bmp</translation>
    </message>
    <message>
        <source>图片路径：</source>
        <translation>Picture folder:</translation>
    </message>
    <message>
        <source>浏览文件夹</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>导出的图片保存在此目录</source>
        <translation>Folder to save the exported pictures in</translation>
    </message>
    <message>
        <source>批量导入参数设定</source>
        <translation>Batch import settings</translation>
    </message>
    <message>
        <source>起始序号:</source>
        <translation>First entry:</translation>
    </message>
    <message>
        <source>导入图片规则：</source>
        <translation>Picture names:</translation>
    </message>
    <message>
        <source>例：qwe001.bmp——qwe018.bmp，第一个框填qwe，第二个框填001，第三个框留空，第四个框填018</source>
        <translation>Example: for qwe001.bmp to qwe018.bmp, type qwe in the first box and 001 in the second, leave the third empty and type 018 in the fourth</translation>
    </message>
    <message>
        <source>从</source>
        <translation>From</translation>
    </message>
    <message>
        <source>到</source>
        <translation>To</translation>
    </message>
    <message>
        <source>注意：本功能会在点击确定按钮后立即执行修改，请注意备份。</source>
        <translation>Note: the package is changed as soon as you click OK. Keep a backup.</translation>
    </message>
    <message>
        <source>将要导入的图片的存放目录</source>
        <translation>Folder with the pictures to import</translation>
    </message>
    <message>
        <source>按批量导出的文件名导入（NNNNN_PPPPP.bmp），数据包范围:</source>
        <translation>Import by the batch export&apos;s file names (NNNNN_PPPPP.bmp), entries:</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Abort</translation>
    </message>
    <message>
        <source>当前进度：</source>
        <translation>Progress:</translation>
    </message>
    <message>
        <source>数据包：</source>
        <translation>Entries:</translation>
    </message>
    <message>
        <source>正在中止批量操作，结束后关闭窗口……</source>
        <translation>Stopping the batch; the window closes when it has stopped...</translation>
    </message>
    <message>
        <source>:/vantrel/welcome.png</source>
        <translation>:/vantrel/welcome-en.png</translation>
    </message>
    <message>
        <source>:/vantrel/about.png</source>
        <translation>:/vantrel/about-en.png</translation>
    </message>
    <message>
        <source>视图(&amp;W)</source>
        <translation>Vie&amp;w</translation>
    </message>
    <message>
        <source>视图</source>
        <translation>View</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>放大显示图片</source>
        <translation>Show the picture larger</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>缩小显示图片</source>
        <translation>Show the picture smaller</translation>
    </message>
    <message>
        <source>实际大小</source>
        <translation>Actual Size</translation>
    </message>
    <message>
        <source>按 100% 显示图片</source>
        <translation>Show the picture at 100 %</translation>
    </message>
    <message>
        <source>适合窗口</source>
        <translation>Fit to Window</translation>
    </message>
    <message>
        <source>缩放图片使其完整显示在窗口中</source>
        <translation>Scale the picture so that it fits the window whole</translation>
    </message>
    <message>
        <source>显示透明度</source>
        <translation>Show Alpha</translation>
    </message>
    <message>
        <source>按透明度把图片叠加在背景上显示（仅限含透明度的图片）</source>
        <translation>Show the picture over the background through its alpha (pictures with alpha only)</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>全部颜色</source>
        <translation>All Colours</translation>
    </message>
    <message>
        <source>红色通道 (R)</source>
        <translation>Red Channel (R)</translation>
    </message>
    <message>
        <source>绿色通道 (G)</source>
        <translation>Green Channel (G)</translation>
    </message>
    <message>
        <source>蓝色通道 (B)</source>
        <translation>Blue Channel (B)</translation>
    </message>
    <message>
        <source>透明通道 (A)</source>
        <translation>Alpha Channel (A)</translation>
    </message>
    <message>
        <source>以灰度显示图片的单个通道</source>
        <translation>Show one channel of the picture in grey</translation>
    </message>
    <message>
        <source>背景</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>棋盘格</source>
        <translation>Checkerboard</translation>
    </message>
    <message>
        <source>黑色</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>白色</source>
        <translation>White</translation>
    </message>
    <message>
        <source>显示透明度时图片下方的背景</source>
        <translation>The background under the picture when its alpha is shown</translation>
    </message>
    <message>
        <source>转到条目...</source>
        <translation>Go to Entry...</translation>
    </message>
    <message>
        <source>按序号选中条目</source>
        <translation>Select an entry by its number</translation>
    </message>
    <message>
        <source>转到条目</source>
        <translation>Go to Entry</translation>
    </message>
    <message>
        <source>条目序号（1 - %1）：</source>
        <translation>Entry number (1 - %1):</translation>
    </message>
    <message>
        <source>没有序号为 %1 的条目。</source>
        <translation>There is no entry numbered %1.</translation>
    </message>
    <message>
        <source>查找条目</source>
        <translation>Find Entry</translation>
    </message>
    <message>
        <source>按序号、名称或类型筛选条目树</source>
        <translation>Filter the entry tree by number, name or kind</translation>
    </message>
    <message>
        <source>筛选：序号、名称或类型</source>
        <translation>Filter: number, name or kind</translation>
    </message>
    <message>
        <source>缩放：%1%</source>
        <translation>Zoom: %1%</translation>
    </message>
</context>
</TS>
