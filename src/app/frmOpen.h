#pragma once
// The splash window, the first window of the program: product title, part
// number, maker and a product picture. Once shown it waits five ticks of its
// 500 ms timer, starts the main window and closes. The wait holds while the
// "Pause!!" message (a double click on the frame) is open.
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

class QFrame;
class QLabel;
class ProductPicture;

class frmOpen : public QWidget {
    Q_OBJECT
public:
    explicit frmOpen(QWidget* parent = nullptr);
    ~frmOpen() override;

    // What the hand-over runs: creates and shows the main window. Until the
    // wait is over nothing calls it.
    void setMainWindowStarter(std::function<void()> starter) { starter_ = std::move(starter); }

    // Shows the window and the hourglass; the wait begins when it is shown.
    void Start();

    // Ticks of tmrTimer since the wait began.
    int TimerTicks() const { return timerTicks_; }
    bool HandedOver() const { return handedOver_; }

    // "P.No." and the part number for the language tag of the string table.
    static QString versionLine(const QString& languageTag);
    static QString companyName(const QString& languageTag);
    // "for" and the system the program runs on ("for Linux").
    static QString platformLine();

    static constexpr int TickIntervalMs = 500;
    static constexpr int TicksToWait = 5;

    QFrame* fraOpen = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblTM = nullptr;
    std::array<QLabel*, 2> lblBorder{};
    QLabel* lblPCs = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblCompany = nullptr;
    QLabel* lblCopyright = nullptr;
    ProductPicture* imgVapomark = nullptr;
    QTimer* tmrTimer = nullptr;

    void ArrangeControls();

public slots:
    // One tick of tmrTimer.
    void Tick();
    // The double click on the frame: holds the start-up while it is open.
    void Pause();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void beginWait();
    void handOverWhenDue();
    void restoreCursor();

    std::function<void()> starter_;
    int timerTicks_ = 0;
    bool waitStarted_ = false;
    bool pausing_ = false;
    bool handedOver_ = false;
    bool cursorSet_ = false;
};
