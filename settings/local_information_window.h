#pragma once
// The local information window: two free text lines of up to 32 printable
// ASCII characters, stored in the working document when a box is left.
#include "document/editor_host.h"

#include <QLineEdit>
#include <QWidget>

class QPushButton;

namespace zt {

/// A line box that takes typed printable ASCII only: no copy, cut or paste
/// (keys, context menu, middle button or drag and drop), Enter moves on.
class LocalLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit LocalLineEdit(QWidget* parent = nullptr);

signals:
    /// Characters typed or entered that the radio cannot show were not taken.
    void refused(const QString& characters);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

class LocalInformationWindow : public QWidget, public PendingEditCommitter {
    Q_OBJECT
public:
    explicit LocalInformationWindow(EditorHost& host, QWidget* parent = nullptr);
    ~LocalInformationWindow() override;

    /// Shows both lines of the document again.
    void showStoredValues();
    void commitPendingEdit() override;

    QLineEdit* lineBox(int line) const { return line == 1 ? m_line1 : m_line2; }
    QPushButton* closeButton() const { return m_close; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void commitLine(int line);
    /// Says which characters were not taken, once the event that brought
    /// them is over.
    void tellRefused(const QString& characters);

    EditorHost& m_host;
    LocalLineEdit* m_line1 = nullptr;
    LocalLineEdit* m_line2 = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace zt
