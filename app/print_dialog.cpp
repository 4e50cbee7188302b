#include "app/print_dialog.h"

#include "app/main_captions.h"
#include "base/accessible_ui.h"
#include "base/file_io.h"
#include "base/prompter.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTextDocument>
#include <QVBoxLayout>

namespace zt {
namespace {

// What a screen reader says of the controls beyond their captions.
constexpr Caption kFrom{", from channel", "，起始信道"};
constexpr Caption kTo{", to channel", "，终止信道"};
constexpr Caption kRangeHelp{"The channels of the group that are printed.", "打印该组中的这些信道。"};
constexpr Caption kPartHelp{"Space ticks or clears this part of the report.", "空格键勾选或取消报告的这一部分。"};
constexpr Caption kSelectAllHelp{"Ticks every part.", "勾选所有部分。"};
constexpr Caption kClearAllHelp{"Clears every part.", "取消所有部分。"};
constexpr Caption kSetupHelp{"The printer's page settings.", "打印机的页面设置。"};
constexpr Caption kPrintHelp{"Prints the parts ticked.", "打印所勾选的部分。"};

/// The platform's print dialog (which also offers printing to a PDF file),
/// then the report.
bool printThroughDialog(const QString& html, QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    return printReport(html, printer);
}

} // namespace

bool printReport(const QString& html, QPrinter& printer) {
    QTextDocument document;
    document.setHtml(html);
    document.print(&printer);
    return printer.printerState() != QPrinter::Error;
}

bool writeReportPdf(const QString& html, const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return printReport(html, printer);
}

PrintDialog::PrintDialog(const Session& session, Prompter& prompter, const RmgRecord* message, QWidget* parent,
                         Output output)
    : QDialog(parent), m_session(session), m_prompter(prompter), m_message(message),
      m_output(output ? std::move(output) : Output(printThroughDialog)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    const Language l = session.language.current;
    auto text = [l](ReportCaption id) { return QString::fromStdString(reportText(id, l)); };
    setWindowTitle(text(ReportCaption::WindowTitle));
    // A report printed to a file is named after the document.
    m_printer->setDocName(QFileInfo(QString::fromStdString(fileNameOf(pathText(session.ws.filePath)))).completeBaseName());

    auto* items = new QGridLayout;
    for (int g = 0; g < kGroupCount; ++g) {
        const auto i = static_cast<std::size_t>(g);
        m_groups[i] = new QCheckBox(text(ReportCaption::ChannelSection) + QLatin1Char(' ') + QChar('A' + g), this);
        m_starts[i] = new QSpinBox(this);
        m_ends[i] = new QSpinBox(this);
        for (QSpinBox* box : {m_starts[i], m_ends[i]}) box->setRange(1, kChannelsPerGroup);
        m_starts[i]->setValue(1);
        m_ends[i]->setValue(kChannelsPerGroup);
        items->addWidget(m_groups[i], g, 0);
        items->addWidget(new QLabel(text(ReportCaption::ChannelRange), this), g, 1);
        items->addWidget(m_starts[i], g, 2);
        items->addWidget(new QLabel(QStringLiteral("--"), this), g, 3);
        items->addWidget(m_ends[i], g, 4);
    }
    m_options = new QCheckBox(text(ReportCaption::OptionsSection), this);
    m_local = new QCheckBox(text(ReportCaption::LocalInfoSection), this);
    m_embedded = new QCheckBox(text(ReportCaption::EmbeddedSection), this);
    // The embedded message can be printed only once one has been read.
    m_embedded->setEnabled(message && message->valid);
    items->addWidget(m_options, kGroupCount, 0, 1, 5);
    items->addWidget(m_local, kGroupCount + 1, 0, 1, 5);
    items->addWidget(m_embedded, kGroupCount + 2, 0, 1, 5);

    auto button = [this](const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* all = button(text(ReportCaption::SelectAll));
    QPushButton* none = button(text(ReportCaption::ClearAll));
    QPushButton* setup = button(text(ReportCaption::PrinterSetup));
    m_ok = button(QString::fromUtf8(buttonCaption(ButtonCaption::Ok).pick(l)));
    m_ok->setDefault(true);
    QPushButton* cancel = button(QString::fromUtf8(buttonCaption(ButtonCaption::Cancel).pick(l)));
    connect(all, &QPushButton::clicked, this, &PrintDialog::selectAll);
    connect(none, &QPushButton::clicked, this, &PrintDialog::clearAll);
    connect(setup, &QPushButton::clicked, this, &PrintDialog::printerSetup);
    connect(m_ok, &QPushButton::clicked, this, &PrintDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &PrintDialog::reject);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {all, none, setup}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);

    for (int g = 0; g < kGroupCount; ++g) {
        const auto i = static_cast<std::size_t>(g);
        const QString part = m_groups[i]->text();
        m_starts[i]->setAccessibleName(part + spokenCaption(kFrom.pick(l)));
        m_ends[i]->setAccessibleName(part + spokenCaption(kTo.pick(l)));
        describeControl(m_starts[i], kRangeHelp, l);
        describeControl(m_ends[i], kRangeHelp, l);
        describeControl(m_groups[i], kPartHelp, l);
    }
    for (QCheckBox* part : {m_options, m_local, m_embedded}) describeControl(part, kPartHelp, l);
    describeControl(all, kSelectAllHelp, l);
    describeControl(none, kClearAllHelp, l);
    describeControl(setup, kSetupHelp, l);
    describeControl(m_ok, kPrintHelp, l);
    describeControl(cancel, kCancelDescription, l);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(items, 1);
    layout->addSpacing(12);
    layout->addLayout(buttons);
}

PrintDialog::~PrintDialog() = default;

PrintSelection PrintDialog::selection() const {
    PrintSelection s;
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        s.groups[g] = m_groups[g]->isChecked();
        s.ranges[g] = ChannelRange{m_starts[g]->value(), m_ends[g]->value()};
    }
    s.options = m_options->isChecked();
    s.localInformation = m_local->isChecked();
    s.embeddedMessage = m_embedded->isEnabled() && m_embedded->isChecked();
    return s;
}

void PrintDialog::selectAll() {
    for (QCheckBox* box : m_groups) box->setChecked(true);
    for (QCheckBox* box : {m_options, m_local, m_embedded})
        if (box->isEnabled()) box->setChecked(true);
}

void PrintDialog::clearAll() {
    for (QCheckBox* box : m_groups) box->setChecked(false);
    for (QCheckBox* box : {m_options, m_local, m_embedded}) box->setChecked(false);
}

void PrintDialog::printerSetup() {
    QPageSetupDialog dialog(m_printer.get(), this);
    dialog.exec();
}

void PrintDialog::accept() {
    const PrintSelection s = selection();
    const Language l = m_session.language.current;
    if (!s.anySelected()) {
        m_prompter.tell(MessageId::PrintSelectionEmpty, Icon::Information);
        return;
    }
    if (const int bad = s.firstBadRange(); bad >= 0) {
        m_prompter.ask(Prompt{MessageId::Custom, Icon::Warning, Buttons::Ok, {}, reportCaption(ReportCaption::BadRange)});
        m_starts[static_cast<std::size_t>(bad)]->setFocus();
        return;
    }
    const QString html = QString::fromStdString(buildReportHtml(m_session, s, m_message, l));
    if (!m_output(html, *m_printer, this)) return;
    QDialog::accept();
}

} // namespace zt
