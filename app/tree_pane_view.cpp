#include "app/tree_pane_view.h"

#include "app/window_placement_qt.h"
#include "base/accessible_ui.h"
#include "base/text_qt.h"

#include <QKeyEvent>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <array>

namespace zt {
namespace {

/// The pane never gets narrower than 300 twips.
constexpr int kMinWidthTwips = 300;

/// The nodes and the menu item each runs.
struct TreeNode {
    const char* key;
    MainCaption caption;
};
constexpr std::array<TreeNode, 4> kNodes = {{
    {"N1", MainCaption::ChannelInformation},
    {"N2", MainCaption::OptionFeatures},
    {"N8", MainCaption::LocalInformation},
    {"N9", MainCaption::EmbeddedMessage},
}};
constexpr const char* kReadsTheRadio = "N9";

// What a screen reader says of the pane beyond its captions.
constexpr Caption kTreeHelp{"Enter, Space or a click on a node opens its window.", "在节点上按回车、空格或单击即打开其窗口。"};
constexpr Caption kHideHelp{"Hides the tree pane; View > Tree View shows it again.", "隐藏树视图；“视图 > 树视图”可再次显示。"};

} // namespace

TreePaneView::TreePaneView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("treePane"));
    setMinimumWidth(kMinWidthTwips / kTwipsPerPixel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The pane's own title bar with its close button.
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("treePaneBar"));
    bar->setIconSize(QSize(12, 12));
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    m_hide = bar->addAction(style()->standardIcon(QStyle::SP_TitleBarCloseButton), QString());
    m_hide->setObjectName(QStringLiteral("删除"));
    m_hideButton = bar->widgetForAction(m_hide);
    layout->addWidget(bar);
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { choose(item); });
    m_tree->installEventFilter(this);
    layout->addWidget(m_tree);
}

void TreePaneView::choose(QTreeWidgetItem* item) {
    if (!item || item->isDisabled()) return;
    const QString key = item->data(0, Qt::UserRole).toString();
    for (const TreeNode& node : kNodes)
        if (key == QLatin1String(node.key)) emit nodeChosen(node.caption);
}

bool TreePaneView::eventFilter(QObject* watched, QEvent* event) {
    // Without a mouse: Enter or Space on a node does what a click does.
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            choose(m_tree->currentItem());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TreePaneView::rebuild(Language language) {
    const QString treeView = qs(withoutAccelerator(mainText(MainCaption::TreeView, language)));
    m_hide->setToolTip(treeView);
    m_hide->setText(treeView);
    m_tree->setAccessibleName(treeView);
    describeControl(m_tree, kTreeHelp, language);
    describeControl(m_hideButton, kHideHelp, language);
    m_tree->clear();
    auto* root = new QTreeWidgetItem(m_tree, {qs(std::string(kModelName))});
    root->setData(0, Qt::UserRole, QStringLiteral("N0"));
    for (const TreeNode& node : kNodes) {
        auto* item = new QTreeWidgetItem(root, {qs(withoutAccelerator(mainText(node.caption, language)))});
        item->setData(0, Qt::UserRole, QString::fromLatin1(node.key));
    }
    root->setExpanded(true);
}

void TreePaneView::setRadioNodesEnabled(bool enabled) {
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == QLatin1String(kReadsTheRadio)) (*it)->setDisabled(!enabled);
}

} // namespace zt
