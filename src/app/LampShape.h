#pragma once
// A status lamp of the download page: a filled circle with a border, both
// colours given as Long RGB values (0x00BBGGRR).
#include <QWidget>

#include <cstdint>

class LampShape : public QWidget {
    Q_OBJECT
public:
    explicit LampShape(QWidget* parent = nullptr);

    std::uint32_t BackColor() const { return back_; }
    void setBackColor(std::uint32_t colour);
    std::uint32_t BorderColor() const { return border_; }
    void setBorderColor(std::uint32_t colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::uint32_t back_ = 0xA0A0A0;
    std::uint32_t border_ = 0x808080;
};
