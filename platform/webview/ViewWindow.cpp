#include "ViewWindow.h"

#include <QPainter>
#include <QRegion>
#include <QWindow>

namespace platform
{
namespace
{

constexpr int FrameWidth = 2;

} // namespace

// A ring over the edge of its parent: it paints and takes the mouse only
// there, and the page shows through its middle.
class FocusFrame : public QWidget
{
public:
    explicit FocusFrame(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

    void setColour(const QColor &colour)
    {
        colour_ = colour;
        update();
    }

    void fit()
    {
        setGeometry(parentWidget()->rect());
        const QRect outer = rect();
        setMask(QRegion(outer).subtracted(
            QRegion(outer.adjusted(FrameWidth, FrameWidth, -FrameWidth, -FrameWidth))));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), colour_);
    }

private:
    QColor colour_;
};

ViewWindow::ViewWindow(QWidget &place) : place_(place), frame_(new FocusFrame(this)) {}

bool ViewWindow::isEmbedded() const
{
    return windowHandle() && windowHandle()->parent();
}

void ViewWindow::setView(QWidget *view)
{
    view_ = view;
    view->setParent(this);
    frame_->raise();
}

void ViewWindow::showFocusFrame(const QColor &colour)
{
    frame_->setColour(colour);
    frame_->fit();
    frame_->raise();
    frame_->show();
}

void ViewWindow::hideFocusFrame()
{
    frame_->hide();
}

bool ViewWindow::focusFrameShown() const
{
    return frame_->isVisible();
}

bool ViewWindow::focusNextPrevChild(bool next)
{
    emit focusLeaves(next);
    return true;
}

void ViewWindow::resizeEvent(QResizeEvent *event)
{
    frame_->fit();
    QWidget::resizeEvent(event);
}

} // namespace platform
