#include "FormImage.h"

#include <QEvent>
#include <QFileInfo>
#include <QPixmap>

namespace platform
{

FormImage::FormImage(QWidget *parent) : QLabel(parent)
{
    setScaledContents(true);
}

void FormImage::setPicture(const QString &path)
{
    m_picture = path;
    m_loadedRatio = 0;
    loadForDensity();
}

bool FormImage::event(QEvent *event)
{
    // Shown, or moved to another screen: the density may differ.
    if (event->type() == QEvent::Show || event->type() == QEvent::ScreenChangeInternal)
        loadForDensity();
    return QLabel::event(event);
}

void FormImage::loadForDensity()
{
    const qreal ratio = devicePixelRatioF() > 1 ? 2 : 1;
    if (m_picture.isEmpty() || ratio == m_loadedRatio)
        return;
    m_loadedRatio = ratio;
    if (ratio > 1) {
        const QFileInfo file(m_picture);
        QPixmap dense(file.path() + QLatin1Char('/') + file.completeBaseName() +
                      QLatin1String("@2x.") + file.suffix());
        if (!dense.isNull()) {
            dense.setDevicePixelRatio(ratio);
            setPixmap(dense);
            return;
        }
    }
    setPixmap(QPixmap(m_picture));
}

} // namespace platform
