#include "FormImage.h"

#include <QEvent>
#include <QFileInfo>
#include <QPixmap>

#include <system_error>

namespace platform
{

FormImage::FormImage(QWidget *parent) : QLabel(parent)
{
    setScaledContents(true);
}

// A decoding still under way is waited for: it reads only its own copies.
FormImage::~FormImage() = default;

QImage FormImage::decodeForDensity(const QString &path, qreal ratio)
{
    if (ratio > 1) {
        const QFileInfo file(path);
        QImage dense(file.path() + QLatin1Char('/') + file.completeBaseName() +
                     QLatin1String("@2x.") + file.suffix());
        if (!dense.isNull()) {
            dense.setDevicePixelRatio(ratio);
            return dense;
        }
    }
    return QImage(path);
}

void FormImage::setPicture(const QString &path)
{
    m_picture = path;
    m_ratio = 0;
    // Waits for a decoding still under way, whose picture is no longer wanted.
    m_decoding = {};
    setPixmap(QPixmap());
    if (path.isEmpty())
        return;
    startDecoding(currentRatio());
    // Already on screen: no Show event will come to take it.
    if (isVisible())
        showForDensity();
}

qreal FormImage::currentRatio() const
{
    return devicePixelRatioF() > 1 ? 2 : 1;
}

void FormImage::startDecoding(qreal ratio)
{
    m_ratio = ratio;
    const QString path = m_picture;
    try {
        m_decoding =
            std::async(std::launch::async, [path, ratio] { return decodeForDensity(path, ratio); });
    } catch (const std::system_error &) {
        // No thread to spare: decoded when shown, then.
        m_decoding = std::async(std::launch::deferred,
                                [path, ratio] { return decodeForDensity(path, ratio); });
    }
}

bool FormImage::event(QEvent *event)
{
    // Shown, or moved to another screen: the density may differ.
    if (event->type() == QEvent::Show || event->type() == QEvent::ScreenChangeInternal)
        showForDensity();
    return QLabel::event(event);
}

void FormImage::showForDensity()
{
    if (m_picture.isEmpty())
        return;
    const qreal ratio = currentRatio();
    if (ratio != m_ratio)
        startDecoding(ratio);
    if (m_decoding.valid())
        setPixmap(QPixmap::fromImage(m_decoding.get()));
}

} // namespace platform
