#pragma once
// A scroll area for a window's content that shows it whole wherever there is
// room (its size is the content's own) and scrolls only where there is not:
// a small screen, a large scale factor. Plain QScrollArea caps its size at
// a few dozen lines of text, which would cut even a window that fits.
#include <QFrame>
#include <QScrollArea>

namespace zt {

class FittingScrollView final : public QScrollArea {
public:
    explicit FittingScrollView(QWidget* parent = nullptr) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
    }
    QSize sizeHint() const override {
        const int frame = 2 * frameWidth();
        if (!widget()) return QScrollArea::sizeHint();
        const QSize content = widget()->sizeHint().expandedTo(widget()->minimumSizeHint()).expandedTo(widget()->minimumSize());
        return content + QSize(frame, frame);
    }

};

} // namespace zt
