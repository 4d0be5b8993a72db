#include "app/ProductPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

ProductPicture::ProductPicture(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void ProductPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 100 x 150 grid and stretched, like a picture box that
    // stretches its image.
    p.scale(width() / 100.0, height() / 150.0);

    // Body with a rubber boot.
    QLinearGradient boot(0, 0, 100, 0);
    boot.setColorAt(0, QColor(40, 40, 40));
    boot.setColorAt(0.5, QColor(80, 80, 80));
    boot.setColorAt(1, QColor(30, 30, 30));
    p.setPen(QPen(QColor(20, 20, 20), 1.5));
    p.setBrush(boot);
    p.drawRoundedRect(QRectF(8, 6, 84, 138), 14, 14);

    // Front plate in the product colour.
    QLinearGradient plate(0, 20, 0, 140);
    plate.setColorAt(0, QColor(255, 196, 40));
    plate.setColorAt(1, QColor(230, 150, 0));
    p.setBrush(plate);
    p.setPen(QPen(QColor(120, 80, 0), 1));
    p.drawRoundedRect(QRectF(16, 14, 68, 122), 9, 9);

    // Sensor grille at the top.
    p.setPen(QPen(QColor(60, 60, 60), 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(32 + i * 9, 20), QPointF(32 + i * 9, 30));

    // Display with a few reading lines.
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(QColor(190, 215, 170));
    p.drawRoundedRect(QRectF(24, 38, 52, 40), 3, 3);
    p.setPen(QPen(QColor(40, 60, 40), 2.5));
    for (int i = 0; i < 3; ++i) {
        const double y = 48 + i * 11;
        p.drawLine(QPointF(30, y), QPointF(44, y));
        p.drawLine(QPointF(52, y), QPointF(70, y));
    }

    // Alarm lamp and two buttons.
    p.setPen(QPen(QColor(90, 0, 0), 1));
    p.setBrush(QColor(220, 30, 30));
    p.drawEllipse(QPointF(50, 92), 6, 6);
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(QColor(70, 70, 70));
    p.drawRoundedRect(QRectF(26, 106, 20, 14), 4, 4);
    p.drawRoundedRect(QRectF(54, 106, 20, 14), 4, 4);

    // Clip at the back.
    p.setBrush(QColor(25, 25, 25));
    p.drawRect(QRectF(40, 140, 20, 6));
}
