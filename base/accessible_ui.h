#pragma once
// What a screen reader says for a control: its name (the caption the eye
// reads beside it) and a sentence on what it does, both from caption tables
// in the language shown. A tooltip is what a mouse user reads of the same.
#include "base/messages.h"

#include <QRegularExpression>
#include <QString>
#include <QWidget>

namespace zt {

/// Descriptions every window shares, by the kind of control.
inline constexpr Caption kPickListDescription{"Pick an entry with the arrow keys; it goes into the document at once.",
                                              "用方向键选择一项，立即保存到文档中。"};
inline constexpr Caption kCheckBoxDescription{"Space ticks or clears it; it goes into the document at once.",
                                              "空格键勾选或取消，立即保存到文档中。"};
inline constexpr Caption kShownOnlyDescription{"Shown only: it cannot be changed here.", "仅供查看，此处不能更改。"};
inline constexpr Caption kCloseEditorDescription{"Closes this window; what you entered is in the document already.",
                                                 "关闭本窗口；输入的内容已在文档中。"};
inline constexpr Caption kCloseViewDescription{"Closes this window.", "关闭本窗口。"};
inline constexpr Caption kOkDescription{"Takes what you chose and closes this window.", "采用所选内容并关闭本窗口。"};
inline constexpr Caption kCancelDescription{"Closes this window and changes nothing.", "关闭本窗口，不做任何更改。"};

/// A caption as a name is said: without its accelerator ("Save &As" ->
/// "Save As", "保存(&S)" -> "保存") or a trailing colon.
inline QString spokenCaption(const char* caption) {
    QString text = QString::fromUtf8(caption);
    const qsizetype open = text.indexOf(QStringLiteral("(&"));
    if (open >= 0 && text.indexOf(QLatin1Char(')'), open) > open) text.remove(open, text.indexOf(QLatin1Char(')'), open) - open + 1);
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    text.replace(QStringLiteral("&&"), QStringLiteral("&"));
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A))) text.chop(1);
    return text.trimmed();
}

/// The sentence a screen reader says after the control's name; the name is
/// the control's own text or its label's (a buddy) unless given.
inline void describeControl(QWidget* control, const Caption& description, Language language) {
    control->setAccessibleDescription(QString::fromUtf8(description.pick(language)));
}
inline void describeControl(QWidget* control, const Caption& name, const Caption& description, Language language) {
    control->setAccessibleName(spokenCaption(name.pick(language)));
    describeControl(control, description, language);
}

} // namespace zt
