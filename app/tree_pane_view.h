#pragma once
// The main window's tree pane: a title bar with a close button (key "删除")
// and the tree, a root node with the model name and one node per section of
// the document, each running its menu item when clicked.
#include "app/main_captions.h"

#include <QWidget>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;

namespace zt {

class TreePaneView final : public QWidget {
    Q_OBJECT
public:
    explicit TreePaneView(QWidget* parent);

    QTreeWidget* tree() const { return m_tree; }
    /// The title bar's close button.
    QAction* hideButton() const { return m_hide; }
    /// The nodes and the close button's tooltip in `language`.
    void rebuild(Language language);
    /// The nodes that read the radio (the embedded message) can be used.
    void setRadioNodesEnabled(bool enabled);

signals:
    /// A node was clicked: the menu item of `caption` runs.
    void nodeChosen(MainCaption caption);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The node's menu item runs (not the root's, nor a disabled node's).
    void choose(QTreeWidgetItem* item);

    QTreeWidget* m_tree = nullptr;
    QAction* m_hide = nullptr;
    QWidget* m_hideButton = nullptr;
};

} // namespace zt
