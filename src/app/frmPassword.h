#pragma once
// The password prompt that guards the deletion of stored data. The caller
// clears Globals::PasswordGranted, shows the dialog modally and goes on only
// when it is true afterwards (AskPassword does all three). The dialog also
// changes the program password in three steps: current, new, confirmation.
// The typed text is never logged or shown.
#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

class frmPassword : public QDialog {
    Q_OBJECT
public:
    explicit frmPassword(QWidget* parent = nullptr);
    ~frmPassword() override;

    // Clears the grant, runs the dialog and tells whether it was granted.
    static bool AskPassword(QWidget* parent = nullptr);

    // Steps of a password change, shown as the caption of cmdPass[1].
    enum class ChangeStep { Start, CurrentPassword, NewPassword, ConfirmNewPassword };
    ChangeStep Step() const { return step_; }

    // Design size of the window in twips.
    static constexpr double DesignWidth = 4365;
    static constexpr double DesignHeight = 1005;
    static constexpr double LabelHeight = 252;
    static constexpr double RowHeight = 372;

    void ArrangeControls();

    QLabel* lblPass = nullptr;
    QLineEdit* txtPass = nullptr;
    std::array<QPushButton*, 2> cmdPass{};

public slots:
    void ContinueClicked();
    void ChangeClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyDesignSize();
    void setStep(ChangeStep step, int promptId);
    void forgetNewPassword();
    void takeFocusBack();

    ChangeStep step_ = ChangeStep::Start;
    QString newPassword_;
    bool arranging_ = false;
};
