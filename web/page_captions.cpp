#include "web/page_captions.h"

#include <array>

namespace zt::web {
namespace {

// The commands keep the desktop's captions word for word, marks included,
// so that a person who knows the one finds the same words in the other.
constexpr std::array<Caption, static_cast<std::size_t>(PageCaption::Count_)> kPage = {{
    {"&File", "文件&F"},
    {"&New", "新建(&N)"},
    {"&Open", "打开(&O)"},
    {"&Save", "保存(&S)"},
    {"Save &As", "另存为(&A)"},
    {"&Compare with File…", "与文件比较(&C)…"},
    {"&Band", "频段(&B)"},
    {"Check Radio &Band", "检查机器频段(&B)"},
    {"&Edit", "编辑(&E)"},
    {"&Channel Information", "信道信息(&C)"},
    {"&Option Features", "可选功能(&O)"},
    {"Local &Information", "本机信息(&I)"},
    {"Embedded &Message", "嵌入信息(&M)"},
    {"&Undo", "撤销(&U)"},
    {"&Redo", "重做(&R)"},
    {"&Program", "编程(&P)"},
    {"&Read from Radio", "从对讲机读取数据(&R)"},
    {"&Write to Radio", "向对讲机写入数据(&W)"},
    {"&Compare with Radio", "与对讲机比较(&C)"},
    {"&Verify after Write", "写入后校验(&V)"},
    {"&Setup", "设置(&S)"},
    {"&Communication Port", "通讯端口(&C)"},
    {"&Language Setup", "语言设置(&L)"},
    {"File Name", "文件名"},
    {"Modified", "已修改"},
    {"The document has changes that are not saved in its file.", "文档有尚未保存到文件中的更改。"},
    {"Cable", "写频线"},
    {"Standard (DTR and RTS on)", "标准（DTR 和 RTS 开）"},
    {"DTR off", "DTR 关"},
    {"RTS off", "RTS 关"},
    {"DTR and RTS off", "DTR 和 RTS 均关"},
    {"Read from radio cancelled: your document is unchanged.", "已取消从对讲机读取：文档未改变。"},
    {"Compare with radio cancelled.", "已取消与对讲机比较。"},
    {"Write to radio cancelled.", "已取消向对讲机写入。"},
    {"Band check cancelled.", "已取消频段检查。"},
    {"Reading the embedded message cancelled.", "已取消读取嵌入信息。"},
    {"&Import Channels", "导入信道(&I)"},
    {"From a &CSV File…", "从 CSV 文件(&C)…"},
    {"&Ready-made List…", "现成信道表(&R)…"},
    {"&Export Channels (CSV)…", "导出信道 (CSV)(&E)…"},
    {"Band Change", "频段更改"},
    {"Open History Entry", "打开历史记录"},
    {"&History…", "历史记录(&H)…"},
    // the browser keeps its own history: it moves to another PC as a file
    {"Export &History…", "导出历史记录(&H)…"},
    {"&Import History…", "导入历史记录(&I)…"},
    {"%1 added, %2 already there.", "已添加 %1 条，%2 条已存在。"},
    {"The file holds no history of this program.", "文件中没有本程序的历史记录。"},
    {"All entries", "所有记录"},
    {"Stop bits", "停止位"},
    {"Group", "信道组"},
    {"This browser cannot reach a serial port. Use Chrome, Edge or Opera on a desktop computer.",
     "此浏览器无法访问串口。请在台式电脑上使用 Chrome、Edge 或 Opera。"},
    {"&Choose Port…", "选择端口(&C)…"},
    {"&Forget Port", "忘记端口(&F)"},
    {"Port chosen", "已选择端口"},
    {"No port chosen yet: the browser asks for one at the first transfer.", "尚未选择端口：首次传输时浏览器会请求选择。"},
    {"The file was not opened.", "文件未打开。"},
    {"A write to the radio is under way: leaving now leaves the radio half-written.",
     "正在向对讲机写入数据：现在离开会使对讲机只写入了一部分。"},
    {"Language", "语言"},
    // a grid cell as a screen reader names it: "Channel A-7, RX Frequency"
    {"Channel ", "信道 "},
    {", ", "，"},
    // the local information's boxes, as the desktop's window names them
    {"Local Information 1", "本机信息 1"},
    {"Local Information 2", "本机信息 2"},
    {"up to 32 characters", "最多 32 个字符"},
    // the option features window's title
    {"Optional Features", "可选功能"},
    // the grid's context menu, as a screen reader names it
    {"Channel commands", "信道命令"},
}};

} // namespace

const Caption& pageCaption(PageCaption id) {
    const auto i = static_cast<std::size_t>(id);
    return kPage[i < kPage.size() ? i : 0];
}

std::string withoutMnemonic(const std::string& caption) {
    std::string text = caption;
    // A bracketed mark goes whole: "保存(&S)" -> "保存".
    if (const std::size_t mark = text.find("(&"); mark != std::string::npos) {
        const std::size_t close = text.find(')', mark);
        if (close != std::string::npos) text.erase(mark, close - mark + 1);
    }
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') {
            out += '&';
            ++i;
        } else if (text[i] != '&') {
            out += text[i];
        }
    }
    return out;
}

std::string pageText(PageCaption id, Language language) {
    return withoutMnemonic(pageCaption(id).pick(language));
}

ChangeName pageChangeName(PageCaption id) {
    return {pageText(id, Language::English), pageText(id, Language::Chinese)};
}

std::string answerCaption(Answer answer, Language language) {
    switch (answer) {
    case Answer::Ok: return withoutMnemonic(buttonCaption(ButtonCaption::Ok).pick(language));
    case Answer::Cancel: return withoutMnemonic(buttonCaption(ButtonCaption::Cancel).pick(language));
    case Answer::Yes: return withoutMnemonic(buttonCaption(ButtonCaption::Yes).pick(language));
    case Answer::No: return withoutMnemonic(buttonCaption(ButtonCaption::No).pick(language));
    case Answer::Retry: return withoutMnemonic(buttonCaption(ButtonCaption::Retry).pick(language));
    }
    return {};
}

} // namespace zt::web
