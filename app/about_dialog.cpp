#include "app/about_dialog.h"

#include "app/main_captions.h"
#include "base/prompter.h"
#include "base/accessible_ui.h"
#include "base/text_qt.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

#ifndef ZT_APP_VERSION
#define ZT_APP_VERSION "0.0.0"
#endif

namespace zt {

PathLine::PathLine(const QString& label, const QString& path, QWidget* parent)
    : QLabel(parent), m_label(label), m_path(QDir::toNativeSeparators(path)) {
    setToolTip(m_path);
    setAccessibleName(m_label.trimmed());
    setAccessibleDescription(m_path);
    setMinimumWidth(fontMetrics().horizontalAdvance(m_label) + fontMetrics().averageCharWidth() * 12);
    setText(m_label + m_path);
}

QSize PathLine::sizeHint() const {
    // Wide enough for most paths; a longer one is shortened in the middle.
    const QSize whole = QLabel::sizeHint();
    return {std::min(whole.width(), fontMetrics().averageCharWidth() * 60), whole.height()};
}

QSize PathLine::minimumSizeHint() const { return {minimumWidth(), QLabel::minimumSizeHint().height()}; }

void PathLine::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    const int room = width() - fontMetrics().horizontalAdvance(m_label);
    setText(m_label + fontMetrics().elidedText(m_path, Qt::ElideMiddle, std::max(room, 0)));
}

bool startSystemInformationTool() {
    static const char* const kTools[] = {"hardinfo", "hardinfo2", "gnome-system-monitor", "kinfocenter",
                                         "mate-system-monitor", "xfce4-taskmanager", "lxtask"};
    for (const char* tool : kTools) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(tool));
        if (!path.isEmpty()) return QProcess::startDetached(path, {});
    }
    return false;
}

AboutDialog::AboutDialog(Language language, Prompter& prompter, QWidget* parent, Launcher launcher,
                         const QString& historyStore)
    : QDialog(parent), m_language(language), m_prompter(prompter), m_launcher(std::move(launcher)) {
    const bool zh = language == Language::Chinese;
    auto text = [](MainCaption id) { return QString::fromStdString(mainText(id, Language::English)); };
    setWindowTitle(text(zh ? MainCaption::AboutTitleChinese : MainCaption::AboutTitleEnglish));

    auto* icon = new QLabel(this);
    const QIcon programIcon = QApplication::windowIcon();
    icon->setPixmap((programIcon.isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon) : programIcon).pixmap(48, 48));
    auto* title = new QLabel(QString::fromLatin1(kApplicationTitle), this);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    title->setFont(big);
    auto* version = new QLabel(versionLine(), this);
    version->setObjectName(QStringLiteral("versionLine"));
    auto* model = new QLabel(QString::fromLatin1(kModelName.data(), kModelName.size()), this);
    // Every transfer, with the image read or written, is kept there.
    auto* history = new PathLine(qs(mainText(MainCaption::HistoryStoreLabel, language)), historyStore, this);
    history->setObjectName(QStringLiteral("historyLine"));
    history->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* ok = new QPushButton(QString::fromUtf8(buttonCaption(ButtonCaption::Ok).pick(language)), this);
    ok->setDefault(true);
    describeControl(ok, kCloseViewDescription, language);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(version);
    texts->addWidget(model);
    texts->addWidget(history);
    texts->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(texts, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (zh) {
        m_systemInfo = new QPushButton(text(MainCaption::SystemInfoButton), this);
        connect(m_systemInfo, &QPushButton::clicked, this, &AboutDialog::showSystemInformation);
        describeControl(m_systemInfo, Caption{"Starts the system's information tool.", "启动系统信息工具。"}, language);
    }
    auto* side = new QVBoxLayout;
    side->addWidget(ok);
    if (m_systemInfo) side->addWidget(m_systemInfo);
    buttons->addLayout(side);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(16);
    layout->addLayout(buttons);
    setMinimumWidth(360);
}

QString AboutDialog::versionLine() const {
    const MainCaption word =
        m_language == Language::Chinese ? MainCaption::VersionWordChinese : MainCaption::VersionWordEnglish;
    return QString::fromStdString(mainText(word, Language::English)) + QStringLiteral(ZT_APP_VERSION);
}

void AboutDialog::showSystemInformation() {
    if (!m_launcher || !m_launcher()) m_prompter.tell(MessageId::SystemInfoUnavailable);
}

} // namespace zt
