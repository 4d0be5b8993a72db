#pragma once
// The moving-file picture of the progress window: a sheet of paper travels
// in an arc from one folder to the other while an operation runs. Drawn by
// hand, so the program ships no animation file.
#include <QTimer>
#include <QWidget>

class BusyIndicator : public QWidget {
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget* parent = nullptr);

    // Plays the animation over and over until stop(); start() while it
    // plays starts it again from the first frame.
    void start();
    void stop();
    bool isRunning() const { return timer_.isActive(); }
    // 0 .. FrameCount - 1; advanced by the animation's own timer.
    int frame() const { return frame_; }
    void advance();

    static constexpr int FrameCount = 24;
    static constexpr int FrameMs = 60;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer timer_;
    int frame_ = 0;
};
