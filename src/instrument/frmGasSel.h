#pragma once
// The gas select dialog: offers the candidate gases of one gas channel from
// the gas table as option buttons and returns the operator's choice. The
// option grid opens it (factory functions) when a gas sensor is switched on;
// the caller copies the chosen entry into the model only when Flags() is
// true, which it is only after OK with a gas chosen.
#include "app/TwipGeometry.h"

#include <QDialog>

#include <array>
#include <optional>

class QGroupBox;
class QPushButton;
class QRadioButton;
class frmMain;

class frmGasSel : public QDialog {
    Q_OBJECT
public:
    static constexpr int Choices = 8;
    // Design outer size and the smallest size, in twips.
    static constexpr double DesignWidth = 6690;
    static constexpr double DesignHeight = 2100;
    static constexpr double MinimumWidth = 3000;
    static constexpr double MinimumHeight = 2500;
    static constexpr double ButtonHeight = 375;
    static constexpr double OptionHeight = 300;

    explicit frmGasSel(QWidget* parent = nullptr);

    // Runs the dialog for a channel; the chosen entry, or nullopt after
    // Cancel or OK without a choice.
    static std::optional<int> Choose(int gasNo, QWidget* parent = nullptr);
    // Nothing of the main window opens the dialog by itself (the option
    // grid does, under the factory functions); MV4820_SHOW_DIALOG=gassel
    // shows it over the window for looking at it (tools/screenshot.sh).
    static void attach(frmMain& window);

    qint16 GasNo() const { return gasNo_; }
    // Rebuilds the option buttons for the channel.
    void setGasNo(qint16 gasNo);
    qint16 SelNum() const { return selNum_; }
    bool Flags() const { return flags_; }
    int ChoiceColumns() const { return choiceColumns_; }
    int ChoiceRows() const { return choiceRows_; }

    void ShowGasChoices();
    void optGasList_Click(int index);
    void cmdGasSel_Click(int index);

    // Places of the controls for a client area of W x H twips.
    struct Layout {
        TwipRect frame;
        std::array<TwipRect, 2> buttons;
        std::array<TwipRect, Choices> options;
    };
    static Layout ArrangeFor(double width, double height, int columns);
    // The smallest width at which every shown choice keeps its whole caption:
    // the design minimum, or wider for long gas names.
    double MinimumWidthForChoices() const;
    void ArrangeControls();

    QGroupBox* fraGasSel = nullptr;
    std::array<QRadioButton*, Choices> optGasList{};
    std::array<QPushButton*, 2> cmdGasSel{};

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    qint16 gasNo_ = 0;
    qint16 selNum_ = -1;
    bool flags_ = false;
    int choiceColumns_ = 0;
    int choiceRows_ = 1;
    bool arranging_ = false;
};
