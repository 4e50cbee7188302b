#include "base/messages.h"

#include "base/file_io.h"
#include "base/prompter.h"
#include "base/versions.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace zt {

std::string fillText(std::string_view text, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(text[i + 1] - '1');
            if (n < values.size()) {
                out += values[n];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

namespace {

constexpr std::array<Caption, static_cast<std::size_t>(MessageId::Count_)> kCatalogue = {{
    {"All data will be cleared.", "所有数据将被清空。"},
    {"Data File", "数据文件"},
    {"file error.", "文件错误。"},
    {"Cannot Open Communication Port.", "无法打开通信端口。"},
    {"Read data from radio.\r\nDo you wish continue?", "从对讲机读取数据。\r\n是否继续？"},
    {"Write data to radio.\r\nDo you wish continue?", "向对讲机写入数据。\r\n是否继续？"},
    {"File has been modify,save it now?", "当前文件已被修改，是否现在保存？"},
    {"file will be Overwrite,Continue?", "文件将被覆盖，是否继续？"},
    {"Check Connection. Retry or Cancel?", "检测连接。重试或取消？"},
    {"Read Data Completed.", "读取数据完成。"},
    {"Write Data Completed.", "写入数据完成。"},
    {"Please select printing items.", "请选择打印项目。"},
    {"Model type is wrong.", "机型类型错误。"},
    {"Version is wrong.", "版本错误。"},
    {"Frequency band type is wrong.", "频段类型错误。"},
    {"Frequency band type is no same,Use the radio Frequency band?(Yes or No)", "频段类型不同,使用对讲机的频段？"},
    {"Firmware version is", "固件版本为"},
    {"Programming software version is", "写频软件版本为"},
    {"DataFile version is", "数据文件版本为"},
    {"&OK", "确定(&O)"},
    {"&Cancel", "取消(&C)"},
    {"All frequencys is in of range.", "所有频率正常。"},
    {"Frequency is out of range.", "频率超出范围。"},
    {"is not numeric.", "不是有效数据。"},
    {"Some channel frequency is out of range.Automatically modify?", "部分信道频率超出范围。自动修改？"},
    // version messages
    {"Firmware version is", "固件版本为"},
    {"programming software is", "写频软件版本为"},
    {"incompatible version. It may cause unknown error.To start the corresponding software version, or not?",
     "版本不兼容，有可能引起未知错误，是否启动对应版本软件？"},
    {"Fail to start the software. This version does not exist.", "未能启动，不存在此版本软件！"},
    {"DataFile version is", "数据文件版本为"},
    {"Unknown version Of DataFile!", "未能识别的数据版本!"},
    // built from arguments: the fixed part
    {"file will be Overwrite,Continue?", "文件将被覆盖，是否继续？"},
    {"incompatible version. It may cause unknown error.To start the corresponding software version, or not?",
     "版本不兼容，有可能引起未知错误，是否启动对应版本软件？"},
    {"Cannot Open Communication Port.", "无法打开通信端口。"},
    {"Not IsNumeric", "Not IsNumeric"},
    {"", ""},
    {"System information is unavailable at this time.", "此时系统信息不可用"},
    {"The radio differs from the data written, first at address", "对讲机中的数据与写入的数据不同，首个不同地址"},
    {"Verify Data Completed.", "校验数据完成。"},
    // why a port did not open
    {"No serial port with this number is present: is the cable plugged in?", "没有这个编号的串口：编程线是否已插好？"},
    {"The port's device does not exist: the adapter may have been unplugged.", "该端口的设备不存在：适配器可能已被拔出。"},
    {"You have no permission to use this port.", "您没有使用该端口的权限。"},
    {"Join the dialout group with: sudo usermod -aG dialout $USER (then log out and log in again).",
     "请用此命令加入 dialout 组：sudo usermod -aG dialout $USER（然后注销并重新登录）。"},
    {"Another program is using this port.", "另一个程序正在使用该端口。"},
    {"The port does not accept the line settings (9600 baud, 8 data bits, no parity).",
     "该端口不接受线路设置（9600 波特，8 数据位，无校验）。"},
    {"The system could not open this port.", "系统无法打开该端口。"},
    {"Transfer Cancelled.", "传输已取消。"},
    {"Only data files and radios of this program's own version can be used.", "只能使用本程序版本的数据文件和对讲机。"},
    {"", ""},
    {"No answer from the radio on %1 after %2 tries.", "对讲机在 %1 上无应答（已尝试 %2 次）。"},
    {"No answer from the radio; trying again.", "对讲机无应答；再次尝试。"},
    // the line went away midway
    {"The connection to the radio was lost during the write: the radio may be half-written.",
     "写入过程中与对讲机的连接中断：对讲机可能只写入了一部分。"},
    {"The connection to the radio was lost during the read: nothing read has been kept.",
     "读取过程中与对讲机的连接中断：已读取的数据均未保留。"},
    {"The connection to the radio was lost during the band check: the band was not checked.",
     "检查频段过程中与对讲机的连接中断：频段未能检查。"},
    {"The connection to the radio was lost while reading its information: nothing can be shown.",
     "读取对讲机信息过程中连接中断：无法显示任何信息。"},
    {"The connection to the radio was lost while the written data was read back: the write is not verified.",
     "回读已写入数据的过程中与对讲机的连接中断：写入未经校验。"},
    {"Read the radio and compare it with your document? Your document is not changed.",
     "读取对讲机并与您的文档比较？您的文档不会被更改。"},
    {"The radio shows only English letters, digits, spaces and keyboard signs (ASCII). Not taken:",
     "对讲机只能显示英文字母、数字、空格和键盘符号（ASCII）。未接受："},
    // the history of transfers
    {"The history cannot be reached (%1). The entry is kept on this PC and added when the history is back.",
     "无法访问历史记录（%1）。该记录暂存在本机，历史记录恢复后自动补入。"},
    {"The history was made by a newer version of this program, which this version does not write into. The entry is "
     "kept on this PC.",
     "历史记录由更新版本的程序创建，本版本不向其中写入。该记录暂存在本机。"},
    {"The history cannot be reached (%1), and the entry could not be kept on this PC either.",
     "无法访问历史记录（%1），该记录也无法暂存在本机。"},
    {"The history holds no entry %1.", "历史记录中没有编号为 %1 的记录。"},
    {"Entry %1 of the history holds no radio image.", "历史记录 %1 没有对讲机映像。"},
    {"The history cannot be read: %1", "无法读取历史记录：%1"},
    {"Stopping now leaves the radio half-written: part new data, part old. Stop anyway?",
     "现在停止会使对讲机只写入一半：部分为新数据，部分为旧数据。仍要停止吗？"},
    {"The write stopped at %1%: the radio now holds part new data, part old, and may not work as it should. Write "
     "again?",
     "写入在 %1% 处停止：对讲机现在部分为新数据、部分为旧数据，可能无法正常工作。是否重新写入？"},
    {"%1 radios are being written: %2. Stop them and leave them half-written?",
     "%1 台对讲机正在写入：%2。停止写入并让它们只写入一半吗？"},
    {"The bench is using the port %1: stop the bench first, or choose another port.",
     "工作台正在使用串口 %1：请先停止工作台，或选择其他串口。"},
    {"This image is of %1; the radio on the cable is %2. Write it anyway?",
     "此映像属于 %1；数据线上的对讲机是 %2。仍要写入吗？"},
    {"This image is of %1; the radio on the cable is %2. Compare anyway?",
     "此映像属于 %1；数据线上的对讲机是 %2。仍要比较吗？"},
    {"This is no history store. Write sqlite:PATH, postgresql://USER[:PASSWORD]@HOST[:PORT]/DB or off; leave it "
     "empty for this user's own history.",
     "这不是有效的历史记录存储。请填写 sqlite:路径、postgresql://用户[:密码]@主机[:端口]/数据库 或 off；留空则使用本用户自己的历史记录。"},
    {"The cable %1 is not plugged in. Use the cable %2 that is?", "数据线 %1 未插入。是否使用已插入的数据线 %2？"},
    {"The cable %1 is not plugged in; using the cable %2 that is.", "数据线 %1 未插入；改用已插入的数据线 %2。"},
    {"The cable %1 is not plugged in. The cable %2 is: choose it with --port %3, or add --yes to use it.",
     "数据线 %1 未插入。已插入的是数据线 %2：请用 --port %3 选择它，或加上 --yes 使用它。"},
    // another radio on the cable when a transfer started again
    {"The radio on the cable is now %2, not %1, which was being written: %1 is half-written. Put %1 back on the "
     "cable and write it again.",
     "线缆上现在的对讲机是 %2，而不是正在写入的 %1：%1 只写入了一半。请将 %1 接回线缆并重新写入。"},
    {"The radio on the cable is now %2, not %1, which was written: %1 was not verified. Put %1 back on the cable "
     "and read it to check it.",
     "线缆上现在的对讲机是 %2，而不是已写入的 %1：%1 未经校验。请将 %1 接回线缆并读取检查。"},
    {"The radio on the cable is now %2, not %1, which was being read: nothing was changed. Put %1 back on the "
     "cable and start again.",
     "线缆上现在的对讲机是 %2，而不是正在读取的 %1：没有任何更改。请将 %1 接回线缆并重新开始。"},
    {"The radio on the cable is now %2, not %1, which was read for this write: nothing was written. Put %1 back on "
     "the cable and start again.",
     "线缆上现在的对讲机是 %2，而不是为此次写入而读取的 %1：没有写入任何数据。请将 %1 接回线缆并重新开始。"},
    {"a radio without a serial number", "一台没有序列号的对讲机"},
}};

/// Why a file could not be read or written, by FileProblem.
constexpr std::array<Caption, 9> kFileProblems = {{
    {"", ""},
    {"it is not a regular file", "不是普通文件"},
    {"the disk is full", "磁盘已满"},
    {"permission denied", "没有权限"},
    {"no such file or folder", "文件或文件夹不存在"},
    {"the disk is read-only", "磁盘为只读"},
    {"the output was closed", "输出已被关闭"},
    {"system error", "系统错误"},
    {"not a folder", "不是文件夹"},
}};

/// Why a file's content is refused, by ContentProblem; %1, %2, ... are the values.
constexpr std::array<Caption, 10> kContentProblems = {{
    {"%1 bytes, not %2", "%1 字节，应为 %2 字节"},
    {"the current group %1 is outside 0..5 (A..F)", "当前组 %1 超出 0..5（A..F）"},
    {"group %1 holds %2 channels, outside 0..60", "组 %1 有 %2 个信道，超出 0..60"},
    {"group %1, slot %2: channel number %3 is outside 1..60", "组 %1 第 %2 位：信道号 %3 超出 1..60"},
    {"group %1: channel %2 is repeated (slots %3 and %4)", "组 %1：信道 %2 重复（第 %3 位和第 %4 位）"},
    {"this is a radio image: use image-unpack", "这是对讲机映像文件：请使用 image-unpack"},
    {"larger than %1 bytes", "大于 %1 字节"},
    {"%1", "%1"},
    {"not a data file of this program", "不是本程序的数据文件"},
    {"unknown version \"%1\"", "未知版本“%1”"},
}};

/// The system's reasons in Chinese where we have them; English (the C
/// library's own text) for the rest.
struct SystemError {
    int error;
    const char* zh;
};
constexpr SystemError kSystemErrorsZh[] = {
    {EIO, "输入/输出错误"},          {ENXIO, "没有那个设备或地址"},   {EBADF, "错误的文件描述符"},
    {EAGAIN, "资源暂时不可用"},      {ENOMEM, "无法分配内存"},        {EBUSY, "设备或资源忙"},
    {EEXIST, "文件已存在"},          {EXDEV, "无效的跨设备链接"},     {ENODEV, "没有那个设备"},
    {EINVAL, "无效的参数"},          {ENFILE, "系统中打开的文件过多"}, {EMFILE, "打开的文件过多"},
    {ETXTBSY, "文本文件忙"},         {EFBIG, "文件过大"},             {ESPIPE, "非法 seek 操作"},
    {EMLINK, "过多的链接"},          {ENAMETOOLONG, "文件名过长"},    {ENOTEMPTY, "目录非空"},
    {ELOOP, "符号连接的层数过多"},   {EOVERFLOW, "对已定义的数据类型来说值过大"},
    {ENOTSUP, "不支持的操作"},       {ETIMEDOUT, "连接超时"},         {ESTALE, "过旧的文件控柄"},
};

/// The system's own words for an error number ("Input/output error").
std::string systemErrorText(int error, Language language) {
    if (language == Language::Chinese)
        for (const SystemError& e : kSystemErrorsZh)
            if (e.error == error) return e.zh;
    // The C library's English, whatever locale the program runs in.
    static const locale_t english = newlocale(LC_ALL_MASK, "C", locale_t{});
    if (english) return strerror_l(error, english);
    return "system error " + std::to_string(error);
}

/// `text` filled in with `values` from the `first` on.
std::string filled(std::string_view text, const std::vector<std::string>& values, std::size_t first = 0) {
    if (first == 0) return fillText(text, values);
    return fillText(
        text, {values.begin() + static_cast<std::ptrdiff_t>(std::min(first, values.size())), values.end()});
}

constexpr Caption kStandardOutput{"standard output", "标准输出"};
/// NoAnswerOnPort after a single try.
constexpr Caption kNoAnswerOnceOnPort{"No answer from the radio on %1.", "对讲机在 %1 上无应答。"};
/// The second line of "Frequency is out of range." when the band is known.
constexpr Caption kBandRange{"The band is %1.", "频段为 %1。"};
/// StopRadiosBeingWritten for a single radio.
constexpr Caption kOneRadioBeingWritten{"1 radio is being written: %2. Stop it and leave it half-written?",
                                        "1 台对讲机正在写入：%2。停止写入并让它只写入一半吗？"};
constexpr Caption kVersionTable{"the version table", "版本表"};

/// NoAnswer's second line: the port and what it was opened with.
constexpr Caption kPortLine{"Port %1: 9600 baud, 8 data bits, no parity, %2, %3.",
                            "端口 %1：9600 波特，8 数据位，无校验，%2，%3。"};
constexpr Caption kStopBits[] = {{"1 stop bit", "1 停止位"}, {"2 stop bits", "2 停止位"}};
constexpr Caption kHandshaking[] = {{"no handshaking", "无握手"},
                                    {"XON/XOFF handshaking", "XON/XOFF 握手"},
                                    {"RTS/CTS handshaking", "RTS/CTS 握手"},
                                    {"RTS/CTS and XON/XOFF handshaking", "RTS/CTS 和 XON/XOFF 握手"}};

/// "Cannot write /home/user/a.dat: the disk is full." Arguments as
/// fileErrorArgs gives them; an empty name is standard output. `what` names
/// the file's role before its name.
std::string fileFailureLine(const std::vector<std::string>& args, Language language, const Caption* what = nullptr) {
    if (args.size() >= 3 && args[0] == "content") {
        // "club.dat: group B holds 61 channels, outside 0..60."
        const std::size_t problem =
            std::min<std::size_t>(std::strtoul(args[2].c_str(), nullptr, 10), kContentProblems.size() - 1);
        const std::string reason = filled(kContentProblems[problem].pick(language), args, 3);
        return language == Language::Chinese ? args[1] + "：" + reason + "。" : args[1] + ": " + reason + ".";
    }
    if (args.size() < 4) return {};
    const bool writing = args[0] == "write";
    const std::size_t problem = std::min<std::size_t>(std::strtoul(args[2].c_str(), nullptr, 10), kFileProblems.size() - 1);
    std::string reason = kFileProblems[problem].pick(language);
    if (problem == static_cast<std::size_t>(FileProblem::Other) && args[3] != "0")
        reason = systemErrorText(std::atoi(args[3].c_str()), language);
    std::string name = args[1].empty() ? kStandardOutput.pick(language) : args[1];
    if (what) name = std::string(what->pick(language)) + " " + name;
    if (language == Language::Chinese) {
        const char* gap = args[1].empty() || what ? "" : " "; // a space only before a bare file name
        return std::string(writing ? "无法写入" : "无法读取") + gap + name + "：" + reason + "。";
    }
    return std::string(writing ? "Cannot write " : "Cannot read ") + name + ": " + reason + ".";
}

const std::string& arg(const std::vector<std::string>& args, std::size_t i) {
    static const std::string empty;
    return i < args.size() ? args[i] : empty;
}

} // namespace

const Caption& messageCaption(MessageId id) { return kCatalogue.at(static_cast<std::size_t>(id)); }

std::vector<std::string> portLineArgs(const std::string& port, int stopBits, int handshaking) {
    return {port, std::to_string(stopBits), std::to_string(handshaking)};
}

std::string messageText(MessageId id, Language language, const std::vector<std::string>& args) {
    const std::string fixed = messageCaption(id).pick(language);
    switch (id) {
    case MessageId::FileError: {
        const std::string line = fileFailureLine(args, language);
        return line.empty() ? fixed : fixed + "\r\n" + line;
    }
    case MessageId::VersionTableUnreadable:
        return fileFailureLine(args, language, &kVersionTable) + "\r\n" + fixed;
    case MessageId::OverwriteFile:
        return "\"" + arg(args, 0) + "\"" + fixed;
    case MessageId::IncompatibleVersion:
        return incompatibleMessage(arg(args, 2).empty() ? "V310" : arg(args, 2), arg(args, 0),
                                   arg(args, 1) == "1" ? VersionKind::DataFile : VersionKind::Firmware, language);
    case MessageId::ProcedureError:
        return arg(args, 0);
    case MessageId::NoAnswerOnPort:
        return filled(arg(args, 1) == "1" ? kNoAnswerOnceOnPort.pick(language) : fixed, args);
    case MessageId::StopRadiosBeingWritten:
        return filled(arg(args, 0) == "1" ? kOneRadioBeingWritten.pick(language) : fixed, args);
    case MessageId::OutOfRange:
        return args.empty() ? fixed : fixed + "\r\n" + filled(kBandRange.pick(language), args);
    case MessageId::VerifyMismatch:
        return fixed + " " + arg(args, 0) + (language == Language::Chinese ? "。" : ".");
    case MessageId::UnknownDataFileVersion:
    case MessageId::NoSuchVersion: {
        const std::string line = fileFailureLine(args, language);
        return line.empty() ? fixed : fixed + "\r\n" + line;
    }
    case MessageId::NoAnswer: {
        if (args.size() < 3) return fixed;
        const Caption& stop = kStopBits[arg(args, 1) == "2" ? 1 : 0];
        const int hs = std::clamp(std::atoi(arg(args, 2).c_str()), 0, 3);
        const std::vector<std::string> values = {arg(args, 0), stop.pick(language), kHandshaking[hs].pick(language)};
        return fixed + "\r\n" + filled(kPortLine.pick(language), values);
    }
    case MessageId::LocalLineRefused:
        return fixed + (language == Language::Chinese ? "“" + arg(args, 0) + "”" : " \"" + arg(args, 0) + "\"");
    default:
        // %1, %2, ... stand for the arguments.
        return filled(fixed, args);
    }
}

std::string renderPrompt(const Prompt& prompt, Language language) {
    std::string text =
        prompt.id == MessageId::Custom ? prompt.custom.pick(language) : messageText(prompt.id, language, prompt.args);
    for (MessageId line : prompt.lines) text += "\r\n" + messageText(line, language);
    return text;
}

std::string oneLine(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += ' ';
            ++i;
        } else if (text[i] == '\n' || text[i] == '\r' || text[i] == '\t') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

Icon iconOf(const Prompt& prompt) {
    if (prompt.icon != Icon::None) return prompt.icon;
    using M = MessageId;
    switch (prompt.id) {
    case M::FileError:
    case M::PortError:
    case M::PortErrorWithReason:
    case M::NoSuchVersion:
    case M::ProcedureError:
    case M::VerifyMismatch:
        return Icon::Critical;
    case M::ClearAllData:
    case M::SavePrompt:
    case M::PrintSelectionEmpty:
    case M::WrongModel:
    case M::WrongVersion:
    case M::WrongBand:
    case M::OutOfRange:
    case M::NotNumeric:
    case M::NotIsNumeric:
    case M::UnknownDataFileVersion:
    case M::VersionTableUnreadable:
    case M::NoAnswerOnPort:
    case M::LocalLineRefused:
        return Icon::Warning;
    case M::ReadDone:
    case M::WriteDone:
    case M::VerifyDone:
    case M::AllInRange:
    case M::SystemInfoUnavailable:
    case M::TransferCancelled:
        return Icon::Information;
    default:
        break;
    }
    // Whatever asks for a choice is a question; a plain message reports.
    return prompt.buttons == Buttons::Ok ? Icon::Information : Icon::Question;
}

const Caption& buttonCaption(ButtonCaption id) {
    static constexpr Caption kClose{"&Close", "关闭(&C)"};
    static constexpr Caption kHelp{"&Help", "帮助(&H)"};
    static constexpr Caption kPrint{"&Print", "打印(&P)"};
    static constexpr Caption kYes{"&Yes", "是(&Y)"};
    static constexpr Caption kNo{"&No", "否(&N)"};
    static constexpr Caption kRetry{"&Retry", "重试(&R)"};
    switch (id) {
    case ButtonCaption::Ok: return messageCaption(MessageId::OkButton);
    case ButtonCaption::Cancel: return messageCaption(MessageId::CancelButton);
    case ButtonCaption::Close: return kClose;
    case ButtonCaption::Help: return kHelp;
    case ButtonCaption::Print: return kPrint;
    case ButtonCaption::Yes: return kYes;
    case ButtonCaption::No: return kNo;
    case ButtonCaption::Retry: return kRetry;
    }
    return kClose;
}

} // namespace zt
