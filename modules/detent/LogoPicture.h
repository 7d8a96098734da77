// A picture drawn centred in the widget, scaled down proportionally when it
// is larger than the widget, never enlarged.
#pragma once

#include <QImage>
#include <QWidget>

class TLogoPicture : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QImage picture READ Picture)

public:
    explicit TLogoPicture(QWidget *parent = nullptr);

    const QImage &Picture() const { return FPicture; }
    // A null image empties the widget.
    void SetPicture(const QImage &picture);
    // The rectangle the picture is drawn in; empty without a picture.
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage FPicture;
};
