#pragma once
// The optional features window: the radio-wide settings as pick lists and
// check boxes. Every change goes straight into the working document.
#include "document/editor_host.h"
#include "settings/option_settings.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zt {

class OptionFeaturesWindow : public QWidget, public PendingEditCommitter {
    Q_OBJECT
public:
    explicit OptionFeaturesWindow(EditorHost& host, QWidget* parent = nullptr);

    /// Refills the lists and shows the document's values again.
    void showStoredValues();
    /// Stores one control: 0..22 a list, 100..117 check box id − 100.
    void storeValue(int id);
    void commitPendingEdit() override {}

    QComboBox* list(int listId) const { return m_lists.at(listId); }
    QLabel* listLabel(int listId) const { return m_labels.at(listId); }
    QCheckBox* check(int checkId) const { return m_checks.at(checkId); }
    QLineEdit* rxOffsetBox() const { return m_rxOffset; }
    QLineEdit* txOffsetBox() const { return m_txOffset; }
    QPushButton* closeButton() const { return m_close; }

    static constexpr int kLabelGap = 7;

private:
    RadioDocument& doc();
    Language language() const;
    void buildLists(QWidget* panel);
    QWidget* buildRightColumn();
    void fillLists();
    void applyCaptions();
    void alignLabels();
    void showValues();

    EditorHost& m_host;
    QWidget* m_listPanel = nullptr;
    std::array<QComboBox*, kOptionListCount> m_lists{};
    std::array<QLabel*, kOptionListCount> m_labels{};
    std::array<QCheckBox*, kOptionCheckIdEnd> m_checks{};
    QGroupBox* m_modeFrame = nullptr;
    QLabel* m_rxOffsetLabel = nullptr;
    QLabel* m_txOffsetLabel = nullptr;
    QLineEdit* m_rxOffset = nullptr;
    QLineEdit* m_txOffset = nullptr;
    QPushButton* m_close = nullptr;
    bool m_showing = false;
};

} // namespace zt
