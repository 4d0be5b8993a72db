#pragma once
// The moving-file picture of the progress window: a sheet of paper travels
// in an arc from one folder to the other while an operation runs. Drawn by
// hand, so the program ships no animation file.
//
// The window is open while the line is busy: every frame repaints only
// where the sheet was and is, over the two folders drawn once per size, so
// the animation never holds a reply back for a full repaint.
#include <QPixmap>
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
    // Where the sheet of the frame is drawn, pen and smoothing included.
    QRect sheetBounds(int frame) const;

    static constexpr int FrameCount = 24;
    static constexpr int FrameMs = 60;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the folders stand and how high the sheet may climb.
    struct Scene {
        QRectF from;
        QRectF to;
        double folderSize = 0;
        double baseY = 0;
    };
    Scene scene() const;
    // 0 at the first frame, 1 at the last: how far the sheet has come.
    static double travelled(int frame);
    QPointF sheetCentre(const Scene& g, int frame) const;
    const QPixmap& folders();

    QTimer timer_;
    int frame_ = 0;
    QPixmap folders_; // both folders at the widget's size, on a clear ground
};
