#pragma once
// The print selection window: which channel groups (and which channel range
// of each), the option features, the local information and the embedded
// message go into the printed report.
#include "app/print_report.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QPrinter;
class QPushButton;
class QSpinBox;

namespace zt {

class Prompter;

/// Prints an HTML report on a printer set up by the caller.
bool printReport(const QString& html, QPrinter& printer);
/// Writes an HTML report as a PDF file.
bool writeReportPdf(const QString& html, const QString& path);

class PrintDialog : public QDialog {
    Q_OBJECT
public:
    /// Sends the finished report somewhere; false when the user cancelled.
    using Output = std::function<bool(const QString& html, QPrinter& printer, QWidget* parent)>;

    /// `message`: the information block last read from a radio, or null.
    PrintDialog(const Session& session, Prompter& prompter, const RmgRecord* message, QWidget* parent = nullptr,
                Output output = {});
    ~PrintDialog() override;

    PrintSelection selection() const;
    void selectAll();
    void clearAll();
    /// OK: checks the selection and prints the report.
    void accept() override;

    QCheckBox* groupBox(int group) const { return m_groups.at(static_cast<std::size_t>(group)); }
    QSpinBox* startBox(int group) const { return m_starts.at(static_cast<std::size_t>(group)); }
    QSpinBox* endBox(int group) const { return m_ends.at(static_cast<std::size_t>(group)); }
    QCheckBox* optionsBox() const { return m_options; }
    QCheckBox* localBox() const { return m_local; }
    QCheckBox* embeddedBox() const { return m_embedded; }
    QPushButton* okButton() const { return m_ok; }

private:
    void printerSetup();

    const Session& m_session;
    Prompter& m_prompter;
    const RmgRecord* m_message;
    Output m_output;
    std::unique_ptr<QPrinter> m_printer;
    std::array<QCheckBox*, kGroupCount> m_groups{};
    std::array<QSpinBox*, kGroupCount> m_starts{};
    std::array<QSpinBox*, kGroupCount> m_ends{};
    QCheckBox* m_options = nullptr;
    QCheckBox* m_local = nullptr;
    QCheckBox* m_embedded = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace zt
