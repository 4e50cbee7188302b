#pragma once
// The differences between the working document and a file or the radio, in
// a child window of the main window: counts at the top, one branch per
// section, one row per difference with both values. Activating a row (double
// click, Enter) opens the window the difference belongs to. The documents are
// copies taken when the comparison was made; nothing here changes a document.
#include "base/language.h"
#include "compare/config_compare.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zt {

class CompareWindow : public QWidget {
    Q_OBJECT
public:
    /// What the document is compared with.
    enum class Other { File, Radio };
    using Opener = std::function<void(const Difference&)>;

    /// `otherName`: the file's name for the title (empty for the radio).
    CompareWindow(RadioDocument document, RadioDocument other, Other kind, std::string otherName, Language language,
                  Opener open, QWidget* parent = nullptr);

    /// Captions, then the comparison again, in `language`.
    void applyCaptions(Language language);

    const std::vector<Difference>& differences() const { return m_differences; }
    QLabel* countsLabel() const { return m_counts; }
    QTreeWidget* list() const { return m_list; }
    /// The row of the difference at `index` in differences().
    QTreeWidgetItem* itemOf(std::size_t index) const;

private:
    void fill();
    void activate(QTreeWidgetItem* item);

    RadioDocument m_document;
    RadioDocument m_other;
    Other m_kind;
    std::string m_otherName;
    Language m_language;
    Opener m_open;
    std::vector<Difference> m_differences;

    QLabel* m_counts = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace zt
