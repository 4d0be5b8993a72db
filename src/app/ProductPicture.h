#pragma once
// The product picture of the splash window: a hand-held gas monitor drawn
// with the painter, stretched to the widget's size.
#include <QWidget>

class ProductPicture : public QWidget {
    Q_OBJECT
public:
    explicit ProductPicture(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
