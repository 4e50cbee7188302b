#pragma once
// The keystroke rules of every frequency text box: only digits, the point and
// control keys pass; copy, cut and paste are refused, and while the owning
// window is open there is no context menu and no dropping of text, so that
// nothing but typed digits can reach the box.
#include <QObject>

class QLineEdit;

namespace zt {

class FrequencyKeyFilter : public QObject {
public:
    explicit FrequencyKeyFilter(QObject* parent = nullptr) : QObject(parent) {}
    /// Installs the filter on `edit` and suppresses its context menu.
    static void attach(QLineEdit* edit);
    /// Gives `edit` its standard context menu back (when its window closes).
    static void release(QLineEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace zt
