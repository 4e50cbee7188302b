#include "app/compare_window.h"

#include "base/accessible_ui.h"
#include "base/messages.h"
#include "base/text_qt.h"
#include "compare/compare_captions.h"
#include "compare/difference_text.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zt {
namespace {

// The window's captions: compare/compare_captions.h.
constexpr Caption kListHelp{"Grouped by window; Enter or a double click opens the window of a difference.",
                            "按窗口分组；按回车或双击打开差异所在的窗口。"};

constexpr int kIndexRole = Qt::UserRole;
constexpr int kSectionCount = 4;

} // namespace

CompareWindow::CompareWindow(RadioDocument document, RadioDocument other, Other kind, std::string otherName,
                             Language language, Opener open, QWidget* parent)
    : QWidget(parent), m_document(std::move(document)), m_other(std::move(other)), m_kind(kind),
      m_otherName(std::move(otherName)), m_language(language), m_open(std::move(open)) {
    setObjectName(QStringLiteral("CompareWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_counts = new QLabel(this);
    m_counts->setObjectName(QStringLiteral("counts"));
    m_counts->setWordWrap(true);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("differences"));
    m_list->setColumnCount(3);
    m_list->setRootIsDecorated(true);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->header()->setStretchLastSection(true);
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("close"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_counts);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { activate(item); });
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
        else close();
    });
    applyCaptions(language);
}

void CompareWindow::applyCaptions(Language language) {
    m_language = language;
    QString title = qs((m_kind == Other::File ? kCompareWithFileTitle : kCompareWithRadioTitle).pick(language));
    if (!m_otherName.empty()) title += QStringLiteral(" - ") + qs(m_otherName);
    setWindowTitle(title);
    m_list->setHeaderLabels({qs(kCompareItemColumn.pick(language)), qs(kCompareDocumentColumn.pick(language)),
                             qs((m_kind == Other::File ? kCompareFileColumn : kCompareRadioColumn).pick(language))});
    m_close->setText(qs(buttonCaption(ButtonCaption::Close).pick(language)));
    describeControl(m_list, kDifferencesName, kListHelp, language);
    describeControl(m_close, kCloseViewDescription, language);
    m_differences = compareDocuments(m_document, m_other, language);
    fill();
}

void CompareWindow::fill() {
    m_list->clear();
    m_counts->setText(qs(differenceCounts(m_differences, m_language)));
    // The empty state is the counts line alone: "No differences."
    m_list->setVisible(!m_differences.empty());
    QTreeWidgetItem* sections[kSectionCount] = {};
    int counts[kSectionCount] = {};
    for (const Difference& d : m_differences) ++counts[static_cast<int>(d.section)];
    for (std::size_t i = 0; i < m_differences.size(); ++i) {
        const Difference& d = m_differences[i];
        const int s = static_cast<int>(d.section);
        if (!sections[s]) {
            sections[s] = new QTreeWidgetItem(m_list, {qs(sectionTitle(d.section, m_language)) +
                                                       QStringLiteral(" (%1)").arg(counts[s])});
            QFont bold = sections[s]->font(0);
            bold.setBold(true);
            sections[s]->setFont(0, bold);
            sections[s]->setFirstColumnSpanned(true);
            sections[s]->setExpanded(true);
        }
        auto* row = new QTreeWidgetItem(sections[s], {qs(differenceItem(d, m_language)), qs(d.a.value_or(kNoSuchChannel)),
                                                      qs(d.b.value_or(kNoSuchChannel))});
        row->setData(0, kIndexRole, static_cast<qulonglong>(i));
    }
    m_list->resizeColumnToContents(0);
    m_list->resizeColumnToContents(1);
}

QTreeWidgetItem* CompareWindow::itemOf(std::size_t index) const {
    for (int s = 0; s < m_list->topLevelItemCount(); ++s) {
        QTreeWidgetItem* section = m_list->topLevelItem(s);
        for (int r = 0; r < section->childCount(); ++r)
            if (section->child(r)->data(0, kIndexRole).toULongLong() == index) return section->child(r);
    }
    return nullptr;
}

void CompareWindow::activate(QTreeWidgetItem* item) {
    if (!item || !item->parent() || !m_open) return;
    const auto index = static_cast<std::size_t>(item->data(0, kIndexRole).toULongLong());
    // A copy: opening a window may close this one.
    if (index < m_differences.size()) m_open(Difference(m_differences[index]));
}

} // namespace zt
