#include "app/editor_factory.h"

#include "app/main_captions.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace zt {

QString editorTitle(EditorKind kind, Language language) {
    switch (kind) {
    case EditorKind::ChannelTable:
        return QString::fromStdString(withoutAccelerator(mainText(MainCaption::ChannelInformation, language)));
    case EditorKind::ChannelEdit:
        return QString::fromUtf8(Caption{"Channel Edit", "信道编辑"}.pick(language));
    case EditorKind::OptionFeatures:
        return QString::fromStdString(withoutAccelerator(mainText(MainCaption::OptionFeatures, language)));
    case EditorKind::LocalInformation:
        return QString::fromStdString(withoutAccelerator(mainText(MainCaption::LocalInformation, language)));
    }
    return {};
}

QWidget* createEditor(EditorKind kind, EditorHost& host, QWidget* parent) {
    auto* editor = new QWidget(parent);
    editor->setWindowTitle(editorTitle(kind, host.session().app.language));
    auto* layout = new QVBoxLayout(editor);
    auto* label = new QLabel(editor->windowTitle(), editor);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    editor->setMinimumSize(480, 320);
    return editor;
}

} // namespace zt
