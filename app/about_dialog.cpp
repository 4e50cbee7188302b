#include "app/about_dialog.h"

#include "app/main_captions.h"
#include "base/prompter.h"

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

#ifndef ZT_APP_VERSION
#define ZT_APP_VERSION "0.0.0"
#endif

namespace zt {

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
    auto* history = new QLabel(QString::fromStdString(mainText(MainCaption::HistoryStoreLabel, language)) + historyStore,
                               this);
    history->setObjectName(QStringLiteral("historyLine"));
    history->setTextInteractionFlags(Qt::TextSelectableByMouse);
    history->setWordWrap(true);

    auto* ok = new QPushButton(QString::fromUtf8(buttonCaption(ButtonCaption::Ok).pick(language)), this);
    ok->setDefault(true);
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
