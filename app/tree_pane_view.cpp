#include "app/tree_pane_view.h"

#include "app/window_placement_qt.h"
#include "base/text_qt.h"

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
    layout->addWidget(bar);
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const QString key = item->data(0, Qt::UserRole).toString();
        for (const TreeNode& node : kNodes)
            if (key == QLatin1String(node.key)) emit nodeChosen(node.caption);
    });
    layout->addWidget(m_tree);
}

void TreePaneView::rebuild(Language language) {
    m_hide->setToolTip(qs(withoutAccelerator(mainText(MainCaption::TreeView, language))));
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
