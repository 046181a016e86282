#pragma once

#include <QLabel>

namespace platform
{

// The form's picture, stretched to fill the control. On a screen of higher
// density (a device pixel ratio above 1) it shows the picture's "@2x"
// variant where there is one (banner@2x.jpg beside banner.jpg), so that it
// is drawn from more pixels rather than enlarged.
class FormImage : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString picture READ picture WRITE setPicture)

public:
    explicit FormImage(QWidget *parent = nullptr);

    // A resource or file path.
    QString picture() const { return m_picture; }
    void setPicture(const QString &path);

protected:
    bool event(QEvent *event) override;

private:
    void loadForDensity();

    QString m_picture;
    qreal m_loadedRatio = 0;
};

} // namespace platform
