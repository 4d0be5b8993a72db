#pragma once
// A push button whose caption wraps onto several lines when the button is
// too narrow for it, as the side buttons and command buttons of the windows
// need for their longer captions ("Instrument Information").
#include <QPushButton>

class CommandButton : public QPushButton {
    Q_OBJECT
public:
    explicit CommandButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
