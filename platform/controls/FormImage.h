#pragma once

#include <QImage>
#include <QLabel>

#include <future>

namespace platform
{

// The form's picture, stretched to fill the control. On a screen of higher
// density (a device pixel ratio above 1) it shows the picture's "@2x"
// variant where there is one (banner@2x.jpg beside banner.jpg), so that it
// is drawn from more pixels rather than enlarged.
//
// The picture is decoded on a thread of its own from the moment it is set,
// while the rest of the window is built, and is taken when the control is
// first shown, before it is ever painted.
class FormImage : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString picture READ picture WRITE setPicture)

public:
    explicit FormImage(QWidget *parent = nullptr);
    ~FormImage() override;

    // A resource or file path.
    QString picture() const { return m_picture; }
    void setPicture(const QString &path);

    // The picture for a density: the "@2x" variant above a ratio of 1 where
    // there is one, marked with its ratio; else the picture itself. Null if
    // neither can be read.
    static QImage decodeForDensity(const QString &path, qreal ratio);

protected:
    bool event(QEvent *event) override;

private:
    qreal currentRatio() const;
    void startDecoding(qreal ratio);
    void showForDensity();

    QString m_picture;
    // The ratio of the picture decoded or being decoded; 0 for none.
    qreal m_ratio = 0;
    std::future<QImage> m_decoding;
};

} // namespace platform
