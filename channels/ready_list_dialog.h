#pragma once
// File > Import Channels > Ready-made List: which of the lists shipped with
// the program, into which group. The list replaces the group's channels, as
// every import does.
#include "base/language.h"
#include "channels/ready_lists.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;

namespace zt {

class ReadyListDialog : public QDialog {
    Q_OBJECT
public:
    ReadyListDialog(const std::vector<ReadyList>& lists, int group, Language language, QWidget* parent = nullptr);

    /// The index of the list chosen in `lists`, and the group (0..5).
    int chosenList() const;
    int chosenGroup() const;

    QComboBox* listChoice() const { return m_list; }
    QComboBox* groupChoice() const { return m_group; }

private:
    void follow();

    const std::vector<ReadyList>& m_lists;
    Language m_language;
    QComboBox* m_list = nullptr;
    QComboBox* m_group = nullptr;
    QLabel* m_note = nullptr;
};

} // namespace zt
