#pragma once
// Asks for the number a channel moves to, proposing the first free one. A
// number that holds a channel is offered too, with its receive frequency: the
// two channels then swap.
#include "base/language.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;

namespace zt {

class MoveChannelDialog : public QDialog {
    Q_OBJECT
public:
    /// `shown[n - 1]` is what row n of the grid shows as its receive
    /// frequency (empty for a free number).
    MoveChannelDialog(int group, int from, const QStringList& shown, Language language, QWidget* parent = nullptr);

    QComboBox* targetList() const { return m_target; }
    /// The number chosen.
    int target() const;

private:
    QComboBox* m_target = nullptr;
};

} // namespace zt
