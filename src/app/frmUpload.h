#pragma once
// The progress window that stands over the main window while a long
// operation runs: a moving-file animation, one line of text and, for the
// operations that can be stopped, a Cancel button. It is modeless: the
// operation keeps running on the UI thread, pumps events while it waits and
// reads Canceled() between its steps. Title, text and button follow
// Globals::OpState when the window opens; callers may replace title and
// text afterwards. Only the operation closes it (Close()).
#include "link/uclHlif.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class BusyIndicator;
class QLabel;
class QPushButton;

class frmUpload : public QWidget {
    Q_OBJECT
public:
    explicit frmUpload(QWidget* parent = nullptr);
    ~frmUpload() override;

    // Opens and shows the window. When it is open already (an operation
    // running inside another) nothing changes: the inner caller replaces the
    // title itself and its closing closes the window for both.
    void Open();
    void Close();
    bool IsOpen() const { return open_; }

    // True after the user pressed Cancel; reset by each opening and kept
    // after the window closed.
    bool Canceled() const { return canceled_; }
    void setCanceled(bool canceled) { canceled_ = canceled; }

    // A progress line from the running operation, shown at once.
    void ShowProgressText(const QString& text);

    // A step that the operator may end, whatever operation opened the window
    // (the proof of a copy): the Cancel is shown, enabled unless given
    // already in this opening, and Escape presses it. WithdrawCancel takes a
    // Cancel so offered away again when the step is over; a Cancel the
    // opening showed stays.
    void OfferCancel();
    void WithdrawCancel();

    // The link whose running exchange a Cancel stops and whose serial log
    // records it; without one only the window's own state changes.
    void setLink(uclHlif* link) { link_ = link; }

    // The text, title and button the opening gives for an operation state.
    struct OpeningLook {
        int textId = 0; // title and text
        bool cancelable = false;
    };
    static OpeningLook lookFor(int opState);

    // Design height of the text line; the label never sizes itself.
    static constexpr double TextHeightTwips = 612;

    // Lays the controls out for the window's size and sets that size.
    void ArrangeControls();
    // Outer size the window takes, in twips, with or without the button.
    QSizeF outerSizeTwips(bool withButton) const;
    static QSizeF outerSizeTwips(bool withButton, double twipsPerPixel);

    // Where the controls go in a client area (the design's outer size less
    // the window's frame), in pixels at tpp twips a pixel; the client grows
    // where the controls' natural heights need more than the design gave.
    struct Natural {
        int labelHeight = 0;
        int buttonHeight = 0;
    };
    struct Places {
        QRect animation;
        QRect label;
        QRect button;
        QSize client;
    };
    static Places placesFor(QSize client, double tpp, bool withButton, Natural natural);

    // Controls, named as the rest of the program knows them.
    BusyIndicator* amnUpload = nullptr;
    QLabel* lblUpload = nullptr;
    QPushButton* cmdUpload = nullptr;
    QTimer* tmrInter = nullptr;

public slots:
    void CancelClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void restoreDesignState();
    void showText(const QString& text);
    void takeFocus();

    QPointer<uclHlif> link_;
    bool open_ = false;
    bool canceled_ = false;
    bool cancelOffered_ = false; // shown by OfferCancel, not by the opening
    bool closing_ = false;
    bool arranging_ = false;
};
