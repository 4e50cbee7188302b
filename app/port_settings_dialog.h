#pragma once
// The Communication Port window: pick the port every transfer uses. The list
// follows adapters being plugged in and out (refreshed every second).
#include "base/language.h"
#include "base/port_settings.h"
#include "base/ini_store.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace zt {

struct PortEntry {
    int number = 0;  ///< the port's stable number (COMn)
    QString name;    ///< the device's own name, shown beside the number
    QString adapter; ///< the adapter's stable name (maker, serial number), may be empty
};

using PortEnumerator = std::function<std::vector<PortEntry>()>;

class PortSettingsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 1000;

    /// Captioned in `language`, the list on `currentPort` when it is listed.
    PortSettingsDialog(Language language, int currentPort, PortEnumerator enumerate, QWidget* parent = nullptr);

    /// The number of the selected port, 0 when none.
    int selectedPort() const { return m_selectedPort; }
    /// Refills the list from the enumerator (the timer calls it every second).
    void refresh();
    QComboBox* portList() const { return m_list; }
    /// The Cable choice (a Cable): which control lines the port raises.
    QComboBox* cableList() const { return m_cable; }
    void setCable(int cable);
    /// Find Cable…: "unplug, then Next", "plug in, then Next": the port that
    /// appeared in between is selected.
    QPushButton* findButton() const { return m_find; }
    QPushButton* nextButton() const { return m_next; }
    QLabel* findStep() const { return m_step; }
    /// What OK does: with no port listed the port becomes 0 and nothing is
    /// written; otherwise the selected port is taken and "comPort" written.
    /// The Cable choice is taken and "Cable" written either way.
    void applyTo(PortSettings& port, IniStore& settings) const;

private:
    void fill(const std::vector<PortEntry>& ports, int keep);
    PortEnumerator m_enumerate;
    QComboBox* m_list = nullptr;
    QComboBox* m_cable = nullptr;
    void findNext();
    Language m_language;
    QPushButton* m_find = nullptr;
    QPushButton* m_next = nullptr;
    QLabel* m_step = nullptr;
    int m_findStage = 0; ///< 0 not finding, 1 waiting for the unplug, 2 for the plug-in
    std::vector<int> m_before; ///< the ports there were with the cable unplugged
    QTimer m_timer;
    int m_selectedPort = 0;
};

} // namespace zt
