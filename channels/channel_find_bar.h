#pragma once
// The channel grid's find bar, on its own row below the grid: a cross that
// closes it (Escape too), a box for the frequency (digits and the point),
// Find Next and a line that says when nothing was found. Enter in the box and
// Find Next ask for the next match; the window does the finding.
#include "base/language.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zt {

class ChannelFindBar final : public QWidget {
    Q_OBJECT
public:
    explicit ChannelFindBar(QWidget* parent);

    void applyCaptions(Language language);
    /// Shows the bar with the box ready for typing, its text selected.
    void open();
    /// Says that nothing matched, or clears that.
    void showNotFound(bool notFound, Language language);

    QLineEdit* box() const { return m_box; }
    QLabel* status() const { return m_status; }

signals:
    void findNextRequested();
    /// Closed by its button or Escape: the grid takes the focus back.
    void closed();

private:
    QLabel* m_label = nullptr;
    QLineEdit* m_box = nullptr;
    QPushButton* m_next = nullptr;
    QLabel* m_status = nullptr;
    QToolButton* m_close = nullptr;
};

} // namespace zt
