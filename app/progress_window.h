#pragma once
// The modal progress window of a read or write of the whole radio.
#include "base/language.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace zt {

enum class ProgressKind { Read, Write };

class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    ProgressWindow(ProgressKind kind, Language language, QWidget* parent = nullptr);

    /// Shows a whole percentage: the bar and the "37%" label.
    void setPercent(int percent);
    /// The port search replaces the caption while it runs.
    void setSearching(bool searching);
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    /// The user stopped the transfer (Cancel, Escape or the close box).
    void cancelRequested();

protected:
    void reject() override;

private:
    QString m_caption;
    Language m_language;
    QLabel* m_title = nullptr;
    QLabel* m_percent = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace zt
