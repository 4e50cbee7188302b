#pragma once
// File > Import Channels > From a CSV File…: into which group the list goes,
// the group shown proposed, and what that replaces, said again as another
// group is chosen (as the ready-made lists do).
#include "base/language.h"

#include <QDialog>

#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;

namespace zt {

class ImportGroupDialog : public QDialog {
    Q_OBJECT
public:
    /// `replaces(g)`: what importing the list into group g replaces.
    ImportGroupDialog(const std::string& fileName, int group, std::function<std::string(int group)> replaces,
                      Language language, QWidget* parent = nullptr);

    /// The group chosen (0..5).
    int chosenGroup() const;
    QComboBox* groupChoice() const { return m_group; }
    QLabel* replacesLine() const { return m_note; }
    QPushButton* okButton() const { return m_ok; }

private:
    void follow();

    std::function<std::string(int)> m_replaces;
    QComboBox* m_group = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace zt
