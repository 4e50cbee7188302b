/*
 * Keeps the caption tables of the main window and the printed report, each indexed by its enum's
 * value, and builds from them the menu, undo-item, title bar, status bar, file filter and language
 * list texts. Menu texts carry a Qt accelerator marker: withoutAccelerator strips it where a
 * caption becomes a step name, and undoItemText moves it to follow the step's name. The four
 * language names are read through nameEntry in both directions: a language's own name, and the
 * language a typed name stands for.
 */
#include "app/main_captions.h"

#include "base/file_io.h"

#include <array>

namespace zt {
namespace {

// Entries follow the order of MainCaption, and mainCaption indexes by the enum's value, so an
// entry added, removed or moved out of step shifts every caption after it onto the wrong item.
constexpr std::array<Caption, static_cast<std::size_t>(MainCaption::Count_)> kMain = {{
    {"&File", "文件&F"},
    {"&New", "新建(&N)"},
    {"&Open", "打开(&O)"},
    {"&Save", "保存(&S)"},
    {"Save &As", "另存为(&A)"},
    {"&Compare with File…", "与文件比较(&C)…"},
    {"E&xit", "退出(&X)"},
    {"&Band", "频段(&B)"},
    {"Check Radio &Band", "检查机器频段(&B)"},
    {"Check All Channel &Frequency", "有效频率检测(&F)"},
    {"&Edit", "编辑(&E)"},
    {"&Channel Information", "信道信息(&C)"},
    {"&Option Features", "可选功能(&O)"},
    {"Local &Information", "本机信息(&I)"},
    {"Embedded &Message", "嵌入信息(&M)"},
    {"&Program", "编程(&P)"},
    {"&Read from Radio", "从对讲机读取数据(&R)"},
    {"&Write to Radio", "向对讲机写入数据(&W)"},
    {"&Compare with Radio", "与对讲机比较(&C)"},
    {"&Setup", "设置(&S)"},
    {"&Communication Port", "通讯端口(&C)"},
    {"&Language Setup", "语言设置(&L)"},
    {"&Initial Setting", "初始化设置(&I)"},
    {"&View", "视图(&V)"},
    {"Tree &View", "树视图(&V)"},
    {"&Toolbar", "工具栏(&T)"},
    {"&Status Bar", "状态栏(&S)"},
    {"&Window", "窗口(&W)"},
    {"&Cascade", "层叠(&C)"},
    {"Close All &Windows", "关闭所有窗口(&W)"},
    {"&Help", "帮助(&H)"},
    {"&About ZT_640HN", "关于 ZT_640HN(&A)"},
    // beyond the original menus
    {"&Undo", "撤销(&U)"},
    {"&Redo", "重做(&R)"},
    {"&Print…", "打印(&P)…"},
    {"&Tile", "平铺(&T)"},
    {"&Import Channels", "导入信道(&I)"},
    {"&Export Channels (CSV)…", "导出信道 (CSV)(&E)…"},
    {"&Verify after Write", "写入后校验(&V)"},
    {"From a &CSV File…", "从 CSV 文件(&C)…"},
    {"&Ready-made List…", "现成信道表(&R)…"},
    // shared
    {"Communication Port", "通信端口"},
    {"COM", "通信口"},
    {"Language Mode", "语言模式"},
    {"Language Setup", "语言设置"},
    {"File Name", "文件名"},
    {"Print", "打印"},
    // about
    {"About ZT_640HN", "About ZT_640HN"},
    {"关于 ZT_640HN", "关于 ZT_640HN"},
    {"Version ", "Version "},
    {"版本 ", "版本 "},
    {"系统信息(&S)...", "系统信息(&S)..."},
    {"History: ", "历史记录: "},
    // status bar
    {"Modified", "已修改"},
    {"The document has changes that are not saved in its file.", "文档有尚未保存到文件中的更改。"},
    {"Read from radio cancelled: your document is unchanged.", "已取消从对讲机读取：文档未改变。"},
    {"Compare with radio cancelled.", "已取消与对讲机比较。"},
    {"Write to radio cancelled.", "已取消向对讲机写入。"},
    {"Band check cancelled.", "已取消频段检查。"},
    {"Reading the embedded message cancelled.", "已取消读取嵌入信息。"},
    {"Band Change", "频段更改"},
    // the history
    {"&History…", "历史记录(&H)…"},
    {"&History…", "历史记录(&H)…"},
    {"Open History Entry", "打开历史记录"},
    {"&Bench…", "工作台(&B)…"},
    {"Serial &Trace", "串口跟踪(&T)"},
    {"Chec&k Connection…", "检查连接(&K)…"},
    {"Save &Diagnostic Report…", "保存诊断报告(&D)…"},
    {"Text File (*.txt)", "文本文件 (*.txt)"},
    {"Cable", "写频线"},
    {"Standard (DTR and RTS on)", "标准（DTR 和 RTS 开）"},
    {"DTR off", "DTR 关"},
    {"RTS off", "RTS 关"},
    {"DTR and RTS off", "DTR 和 RTS 均关"},
    {"&Find Cable…", "查找写频线(&F)…"},
    {"Unplug the programming cable, then press Next", "请拔下写频线，然后按“下一步”"},
    {"Plug it in, then press Next", "请插上写频线，然后按“下一步”"},
    {"&Next", "下一步(&N)"},
    {"No new port appeared: plug the cable in, wait a moment, then press Next", "没有出现新端口：请插上写频线，稍候再按“下一步”"},
    {"&Diagnose…", "诊断(&D)…"},
    {"Write &Only What Changed", "只写入改动部分(&O)"},
}};

// Entries follow the order of ReportCaption in the same way; reportCaption indexes by the enum's
// value.
constexpr std::array<Caption, static_cast<std::size_t>(ReportCaption::Count_)> kReport = {{
    {"ZT_640HN Radio Programming Information", "ZT_640HN 对讲机编程信息"},
    {"OFF", "关"},
    {"ON", "开"},
    {"File Name", "文件名"},
    {"Select &All", "选择所有(&A)"},
    {"&Clear All", "清除所有(&C)"},
    {"&Set", "设置(&S)"},
    {"Channel Information Group", "信道信息组"},
    {"Option Features", "可选功能"},
    {"Local Information", "本机信息"},
    {"Embedded Message", "嵌入信息"},
    {"Start -- End", "开始 -- 结束"},
    {"Please select printing items.", "请选择打印项目。"},
    {"Print List", "打印列表"},
    {"The channel range must lie within 1 to 60, the start not above the end.",
     "信道范围必须在 1 至 60 之内，且开始不大于结束。"},
    // The printed channel table has headers of its own (with the unit, in
    // the printed report's words), not the grid's nor the steps' names.
    {"CH", "信道"},
    {"RX Frequency (MHz)", "接收频率 (MHz)"},
    {"TX Frequency (MHz)", "发射频率 (MHz)"},
    {"Scan", "扫描"},
    {"Busy", "忙锁"},
    {"Echo", "回音"},
    {"Hi-Cut", "高切"},
    {"+10kHz", "+10kHz"},
    {"NB/ANL", "NB/ANL"},
    {"RB", "RB"},
    {"Line 1", "第一行"},
    {"Line 2", "第二行"},
    {"Area Code", "区域码"},
    {"Serial Number", "序列号"},
    {"Production Date", "生产日期"},
    {"Maintenance Date", "维修日期"},
    {"Maintenance Reason", "维修原因"},
    {"Firmware Version", "固件版本"},
    {"Manufacture Code", "厂商代码"},
    {"User Code", "用户代码"},
    {"Dealer Code", "经销商代码"},
    {"Stock Date", "入库日期"},
    {"Sell Date", "销售日期"},
    {"Seller", "销售商"},
    {"Radio Type", "机型"},
}};

// Entries 1..4: the English names, then the Chinese names.
constexpr std::array<const char*, 4> kLanguageNames = {"English", "Chinese", "英语", "中文"};

const char* nameEntry(Language current, int which) {
    // The current language picks the pair of names (English words or Chinese words) and which
    // picks the name within the pair; for a current value of 2 and which 1 the index is
    // (2-1)*2+1-1 = 2, the third entry, "英语".
    return kLanguageNames[(static_cast<int>(current) - 1) * 2 + which - 1];
}

} // namespace

// at() throws std::out_of_range for Count_ or any value past the table instead of reading outside
// it.
const Caption& mainCaption(MainCaption id) { return kMain.at(static_cast<std::size_t>(id)); }
const Caption& reportCaption(ReportCaption id) { return kReport.at(static_cast<std::size_t>(id)); }
std::string mainText(MainCaption id, Language language) { return mainCaption(id).pick(language); }
std::string reportText(ReportCaption id, Language language) { return reportCaption(id).pick(language); }

std::string withoutAccelerator(const std::string& caption) {
    std::string out = caption;
    // Only the first "(&x)" group is removed, together with its closing parenthesis: "保存(&S)"
    // becomes "保存".
    if (const auto open = out.find("(&"); open != std::string::npos) {
        const auto close = out.find(')', open);
        if (close != std::string::npos) out.erase(open, close - open + 1);
    }
    std::string plain;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // A lone "&" is dropped, while "&&" leaves one "&" ("A&&B" becomes "A&B"); a trailing "&"
        // is kept.
        if (out[i] == '&' && i + 1 < out.size() && out[i + 1] != '&') continue;
        plain += out[i];
    }
    return plain;
}

// Without a step, the plain Undo or Redo item is returned with its accelerator unchanged.
std::string undoItemText(const ChangeName* step, bool redo, Language language) {
    const std::string item = mainText(redo ? MainCaption::Redo : MainCaption::Undo, language);
    if (!step) return item;
    // A "&" of the name is shown as it is.
    std::string name;
    // Doubling each "&" keeps a Qt menu from reading the step's name as an accelerator marker.
    for (char c : step->pick(language)) name += c == '&' ? std::string("&&") : std::string(1, c);
    // The Chinese item loses its "(&U)" group and gets it back after the name: "撤销(&U)" becomes
    // "撤销 " + name + "(&U)". This relies on the Chinese Undo and Redo captions containing "(&".
    if (language == Language::Chinese) return withoutAccelerator(item) + " " + name + item.substr(item.find("(&"));
    return item + " " + name;
}

// Both languages are stripped of their markers so the step name reads as plain text in any menu or
// list.
ChangeName commandChangeName(MainCaption command) {
    return {withoutAccelerator(mainText(command, Language::English)),
            withoutAccelerator(mainText(command, Language::Chinese))};
}

ChangeName bandChangeName() {
    return {mainText(MainCaption::BandChange, Language::English), mainText(MainCaption::BandChange, Language::Chinese)};
}

// Example: the model and band text, then "[File Name:new.dat]" when the path ends in new.dat.
std::string titleBarText(const Workspace& ws, Language language) {
    return statusModelText(ws.band) + "[" + mainText(MainCaption::FileNameLabel, language) + ":" +
           fileNameOf(pathText(ws.filePath)) + "]";
}

std::string statusModelText(const Band& band) { return std::string(kModelName) + "[" + band.text + "]"; }

// The port number is appended as decimal digits with no separator: 3 gives "COM3" in English.
std::string statusPortText(int portNumber, Language language) {
    return mainText(MainCaption::PortPrefix, language) + std::to_string(portNumber);
}

std::string dataFileFilter(Language language) {
    return std::string(messageCaption(MessageId::FileTypeName).pick(language)) + " (*.dat)";
}

// Each language is written in its own name, English first; this list and languageFromName both go
// through nameEntry.
std::vector<std::string> languageChoices() {
    return {languageName(Language::English), languageName(Language::Chinese)};
}

// With English as 1 and Chinese as 2, the language's own value chooses it from its own pair of
// names, giving "English" or "中文".
std::string languageName(Language language) {
    // Each language in its own words.
    return nameEntry(language, static_cast<int>(language));
}

// Both languages' pairs of names are tried, so "Chinese", "中文", "English" and "英语" are all
// accepted. Only an exact match counts; any other text, including one with spaces or a different
// case, gives nothing.
std::optional<Language> languageFromName(const std::string& name) {
    for (const Language in : {Language::English, Language::Chinese}) {
        // Entry 1 of either pair names English and entry 2 names Chinese, whichever language the
        // pair is written in.
        if (name == nameEntry(in, 1)) return Language::English;
        if (name == nameEntry(in, 2)) return Language::Chinese;
    }
    return std::nullopt;
}

} // namespace zt
