#pragma once
// Set for Selection: a tick box per channel field (BUSY, ECHO, HI-CUT,
// +10KHz, NB/ANL, RB, Scan, and the transmit frequency as the receive
// frequency, below or above it by an offset in MHz, or a fixed frequency).
// Only the ticked fields change, on every selected channel. A fixed frequency
// outside the band, or an offset that is no number, is refused before the
// dialog closes.
#include "base/language.h"
#include "channels/channel_planning.h"
#include "document/band_table.h"

#include <QDialog>

#include <array>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace zt {

class Prompter;

class SetSelectionDialog : public QDialog {
    Q_OBJECT
public:
    /// The transmit choices, in the order of their list.
    using TransmitChoice = zt::TransmitChoice;

    /// For the channels numbered `channels` of group `group`.
    SetSelectionDialog(int group, const std::vector<int>& channels, const Band& band, Language language,
                       Prompter& prompter, QWidget* parent = nullptr);

    /// What the ticked boxes set (the transmit frequency as OK took it).
    SelectionSettings settings() const;

    /// The tick box and value list of field `code` (3..9).
    QCheckBox* fieldBox(int code) const { return m_boxes[static_cast<std::size_t>(code - 3)]; }
    QComboBox* valueList(int code) const { return m_values[static_cast<std::size_t>(code - 3)]; }
    QCheckBox* transmitBox() const { return m_transmitBox; }
    QComboBox* transmitList() const { return m_transmit; }
    QLineEdit* transmitText() const { return m_transmitText; }

    void accept() override;

private:
    void follow();

    Band m_band;
    Language m_language;
    Prompter& m_prompter;
    std::array<QCheckBox*, 7> m_boxes{};
    std::array<QComboBox*, 7> m_values{};
    QCheckBox* m_transmitBox = nullptr;
    QComboBox* m_transmit = nullptr;
    QLineEdit* m_transmitText = nullptr;
    QPushButton* m_ok = nullptr;
    std::optional<TransmitSetting> m_transmitSetting;
};

} // namespace zt
