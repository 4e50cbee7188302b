#pragma once
// The embedded message view: shows the identity, production, maintenance and
// dealer record read from the radio. It only displays; nothing is stored.
#include "base/language.h"
#include "settings/embedded_message.h"

#include <QDialog>

#include <array>
#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace zt {

class EmbeddedMessageWindow : public QDialog {
    Q_OBJECT
public:
    /// Shows the band text as its only frequency entry; captioned in `language`.
    EmbeddedMessageWindow(const std::string& bandText, Language language, QWidget* parent = nullptr);

    /// Refills every box from the record.
    void showRecord(const RmgRecord& record);

    QLabel* captionLabel(RmgCaptionId id) const { return m_labels.at(static_cast<int>(id)); }
    QLineEdit* box(RmgCaptionId id) const { return m_boxes.at(static_cast<int>(id)); }
    QComboBox* radioTypeList() const { return m_radioType; }
    QComboBox* frequencyList() const { return m_frequency; }
    QPlainTextEdit* reasonBox() const { return m_reason; }
    QGroupBox* dealerFrame() const { return m_dealer; }
    QPushButton* closeButton() const { return m_close; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyCaptions();
    void alignColumns();

    Language m_language;
    std::array<QLabel*, static_cast<int>(RmgCaptionId::Count_)> m_labels{};
    std::array<QLineEdit*, static_cast<int>(RmgCaptionId::Count_)> m_boxes{};
    QComboBox* m_radioType = nullptr;
    QComboBox* m_frequency = nullptr;
    QPlainTextEdit* m_reason = nullptr;
    QGroupBox* m_dealer = nullptr;
    QPushButton* m_close = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_fields = nullptr;
};

} // namespace zt
