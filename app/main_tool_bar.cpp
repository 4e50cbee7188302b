#include "app/main_tool_bar.h"

#include "app/toolbar_icons_ui.h"
#include "base/text_qt.h"

#include <QAction>
#include <QStyle>

#include <array>
#include <optional>

namespace zt {
namespace {

/// The buttons by place: the menu item each one is (New: its own action),
/// its tooltip and its picture (a standard icon or one drawn here).
struct Button {
    int position;
    const char* key;
    MainCaption item;
    MainCaption tip;
    std::optional<QStyle::StandardPixmap> standard;
    ToolbarPicture drawn = ToolbarPicture::Printer;
};
constexpr std::array<Button, 8> kButtons = {{
    {1, "新建", MainCaption::New, MainCaption::New, QStyle::SP_FileIcon},
    {2, "打开", MainCaption::Open, MainCaption::Open, QStyle::SP_DialogOpenButton},
    {3, "保存", MainCaption::Save, MainCaption::Save, QStyle::SP_DialogSaveButton},
    {5, "打印", MainCaption::Print, MainCaption::PrintTooltip, std::nullopt, ToolbarPicture::Printer},
    {7, "ReadRadio", MainCaption::ReadFromRadio, MainCaption::ReadFromRadio, std::nullopt, ToolbarPicture::ReadRadio},
    {8, "CommSet", MainCaption::CommunicationPort, MainCaption::CommunicationPort, std::nullopt, ToolbarPicture::Port},
    {9, "WriteRadio", MainCaption::WriteToRadio, MainCaption::WriteToRadio, std::nullopt, ToolbarPicture::WriteRadio},
    {13, "About", MainCaption::About, MainCaption::About, QStyle::SP_MessageBoxInformation},
}};

} // namespace

MainToolBar::MainToolBar(const std::function<QAction*(MainCaption)>& item, QAction* newAtOnce, QWidget* parent)
    : QToolBar(parent) {
    setObjectName(QStringLiteral("toolbar"));
    setMovable(false);
    setIconSize(QSize(24, 24));
    int position = 1;
    for (const Button& b : kButtons) {
        for (; position < b.position; ++position) addSeparator();
        // The picture goes with the menu item too, New's included.
        const QIcon icon = b.standard ? style()->standardIcon(*b.standard) : toolbarIcon(b.drawn);
        item(b.item)->setIcon(icon);
        QAction* action = b.item == MainCaption::New ? newAtOnce : item(b.item);
        action->setIcon(icon);
        addAction(action);
        const QString key = QString::fromUtf8(b.key);
        widgetForAction(action)->setObjectName(key);
        m_buttons[key] = action;
        ++position;
    }
}

QAction* MainToolBar::button(const QString& key) const {
    const auto it = m_buttons.find(key);
    return it == m_buttons.end() ? nullptr : it->second;
}

void MainToolBar::applyCaptions(Language language) {
    auto plain = [language](MainCaption id) { return qs(withoutAccelerator(mainText(id, language))); };
    for (const Button& b : kButtons) m_buttons.at(QString::fromUtf8(b.key))->setToolTip(plain(b.tip));
    // New's own action is named as its menu item, for a screen reader.
    m_buttons.at(QStringLiteral("新建"))->setText(qs(mainText(MainCaption::New, language)));
    setWindowTitle(plain(MainCaption::Toolbar));
}

} // namespace zt
