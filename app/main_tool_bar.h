#pragma once
// The main window's toolbar. Its buttons, by key: 1 "新建" New, 2 "打开" Open,
// 3 "保存" Save, 5 "打印" Print, 7 "ReadRadio", 8 "CommSet" Communication Port,
// 9 "WriteRadio", 13 "About"; the positions between are separators. Every
// button but New is its menu item's own action, so it does all the item does;
// New clears the document at once, without the menu item's question.
#include "app/main_captions.h"

#include <QToolBar>

#include <functional>
#include <map>

namespace zt {

class MainToolBar final : public QToolBar {
public:
    /// `item`: the menu item of a caption; `newAtOnce`: the New button's action.
    MainToolBar(const std::function<QAction*(MainCaption)>& item, QAction* newAtOnce, QWidget* parent);

    /// The button's action by its key, or null.
    QAction* button(const QString& key) const;
    /// The tooltips (the menu items' captions) and the toolbar's own name.
    void applyCaptions(Language language);

private:
    std::map<QString, QAction*> m_buttons;
};

} // namespace zt
