#include "instrument/FontChooser.h"

#include "app/DialogSupport.h"
#include "app/UiShared.h"
#include "app/UiTexts.h"
#include "app/WindowPlacement.h"
#include "common/FontSizes.h"
#include "common/MessageCatalog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace FontChooser {

namespace {

int wantedWeight(const FontSetting& setting)
{
    // An old file's weight (0) or one that disagrees with the flag: the flag decides.
    const bool weightFits = setting.Weight >= 1 && setting.Weight <= 1000 && (setting.Weight > 500) == setting.Bold;
    if (weightFits)
        return setting.Weight;
    return setting.Bold ? int(QFont::Bold) : int(QFont::Normal);
}

// The face the toolkit draws a font with, whatever name the font carries.
QString drawnFamily(const QFont& font)
{
    return QFontInfo(font).family();
}

// A style of other than the plain width, by the words font makers name
// widths with ("Condensed", "SemiExpanded", "Narrow", ...): the font
// database gives a style's slant and weight but not its width.
bool widthStyle(const QString& style)
{
    static const char* const words[] = {"condensed", "expanded", "narrow", "compressed", "extended", "wide"};
    const QString lower = style.toLower();
    return std::any_of(std::begin(words), std::end(words),
                       [&lower](const char* word) { return lower.contains(QLatin1StringView(word)); });
}

bool takenSize(int points)
{
    return points >= int(FontSizes::Smallest) && points <= int(FontSizes::Largest);
}

// Sizes from FontSizes::Smallest to FontSizes::Largest. A number past the
// largest cannot be typed at all (a whole-number validator lets "30" stand
// as a step towards its range); one below the smallest may stand while
// typing ("1" of "12"), and OK waits for the size to be one of them.
class TakenSizeValidator : public QIntValidator {
public:
    explicit TakenSizeValidator(QObject* parent)
        : QIntValidator(int(FontSizes::Smallest), int(FontSizes::Largest), parent)
    {
    }
    State validate(QString& input, int& position) const override
    {
        const State state = QIntValidator::validate(input, position);
        bool number = false;
        const int points = input.toInt(&number);
        return state == Intermediate && number && points > top() ? Invalid : state;
    }
};

// The widgets of the toolkit's own font dialog (DontUseNativeDialog) that
// Limit works on: its family, style and size lists (made in that order),
// the size box (the one line edit with a whole-number validator) and OK.
struct DialogParts {
    QListView* families = nullptr;
    QListView* styles = nullptr;
    QListView* sizes = nullptr;
    QLineEdit* sizeEdit = nullptr;
    QPushButton* ok = nullptr;
};

std::optional<DialogParts> partsOf(QFontDialog& dialog)
{
    // Not the list of the writing system box's popup, a window of its own
    // that the box makes once it is measured (at the operator's font).
    QList<QListView*> lists = dialog.findChildren<QListView*>();
    lists.removeIf([&dialog](const QListView* list) { return list->window() != &dialog; });
    const auto* buttons = dialog.findChild<QDialogButtonBox*>();
    if (lists.size() != 3 || !buttons)
        return std::nullopt;
    DialogParts parts{lists[0], lists[1], lists[2], nullptr, buttons->button(QDialogButtonBox::Ok)};
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
        if (qobject_cast<const QIntValidator*>(edit->validator()))
            parts.sizeEdit = edit;
    }
    if (!parts.sizeEdit || !parts.ok)
        return std::nullopt;
    return parts;
}

// Tells the sizes the windows take under the size list, and by the size box
// when a size past them is refused there.
void tellTakenSizes(QFontDialog& dialog, const DialogParts& parts)
{
    const QString text =
        modMain::LoadResText(UiTexts::TextFontSizesTaken, {int(FontSizes::Smallest), int(FontSizes::Largest)});
    parts.sizeEdit->setToolTip(text);
    QLineEdit* edit = parts.sizeEdit;
    QObject::connect(edit, &QLineEdit::inputRejected, edit,
                     [edit, text] { QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), text, edit); });
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    const int index = grid ? grid->indexOf(parts.sizes) : -1;
    if (index < 0)
        return;
    int row = 0;
    int column = 0;
    int rows = 0;
    int columns = 0;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    if (grid->itemAtPosition(row + rows, column))
        return;
    auto* label = new QLabel(text, &dialog);
    label->setObjectName(QStringLiteral("lblSizesTaken"));
    // One line: wrapped to the list's width, the Japanese text left its
    // last size alone on a line. The column takes the whole text instead.
    label->setWordWrap(false);
    grid->addWidget(label, row + rows, column);
}

// Names each list and its box after the label above them, as screen readers
// and UI tests find controls: the toolkit's dialog names only the size box.
void nameByLabels(QFontDialog& dialog, const DialogParts& parts)
{
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid)
        return;
    const auto widgetAt = [grid](int row, int column) -> QWidget* {
        QLayoutItem* item = row >= 0 ? grid->itemAtPosition(row, column) : nullptr;
        return item ? item->widget() : nullptr;
    };
    for (QListView* list : {parts.families, parts.styles, parts.sizes}) {
        const int index = grid->indexOf(list);
        if (index < 0)
            continue;
        int row = 0;
        int column = 0;
        int rows = 0;
        int columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        const auto* label = qobject_cast<QLabel*>(widgetAt(row - 2, column));
        if (!label)
            continue;
        const QString name = QString(label->text()).remove(QLatin1Char('&'));
        list->setAccessibleName(name);
        if (auto* edit = qobject_cast<QLineEdit*>(widgetAt(row - 1, column)); edit && edit->accessibleName().isEmpty())
            edit->setAccessibleName(name);
    }
}

QFont inStyle(const QString& family, const FontSetting& setting, const QFont& base)
{
    QFont font(base);
    font.setFamilies({family});
    const QString style = NearestStyle(family, setting);
    if (!style.isEmpty())
        font.setStyleName(style);
    return font;
}

} // namespace

QString NearestStyle(const QString& family, const FontSetting& setting)
{
    const int weight = wantedWeight(setting);
    QString nearest;
    int best = std::numeric_limits<int>::max();
    for (const QString& style : QFontDatabase::styles(family)) {
        // The face itself: QFontDatabase::italic() takes an oblique face
        // ("DejaVu Sans Mono Oblique") for an upright one.
        const QFont face = QFontDatabase::font(family, style, 12);
        const bool slanted = face.style() != QFont::StyleNormal;
        // A wrong slant shows more than any width, a wrong width more than
        // any weight does.
        const int distance = (slanted != setting.Italic ? 20000 : 0) + (widthStyle(style) ? 10000 : 0)
            + std::abs(int(face.weight()) - weight);
        if (distance < best) {
            best = distance;
            nearest = style;
        }
    }
    return nearest;
}

QFont StartFont(const FontSetting& setting, const QFont& base)
{
    const QFont wanted = UiShared::settingsFont(setting, base);
    return inStyle(drawnFamily(wanted), setting, wanted);
}

void Open(QFontDialog& dialog, const FontSetting& setting, const QFont& base)
{
    const QFont start = StartFont(setting, base);
    dialog.setCurrentFont(start);
    const QString listed = dialog.currentFont().family();
    if (drawnFamily(dialog.currentFont()) != drawnFamily(start) && !listed.isEmpty())
        dialog.setCurrentFont(inStyle(listed, setting, start));
}

void Limit(QFontDialog& dialog, const FontSetting& setting)
{
    const std::optional<DialogParts> found = partsOf(dialog);
    if (!found)
        return;
    const DialogParts parts = *found;
    parts.sizeEdit->setValidator(new TakenSizeValidator(parts.sizeEdit));
    tellTakenSizes(dialog, parts);
    nameByLabels(dialog, parts);

    // The bold and italic the operator had before the dialog moved to another
    // family. The dialog answers a new family (or style) with that family's
    // first style and a full size list: tidy puts the style and the list
    // right once the dialog's own handlers have returned, never inside them.
    struct State {
        QString family;
        bool bold = false;
        bool italic = false;
        bool familyChanged = false;
        bool tidyPending = false;
        bool tidying = false;
        int openedSize = 0;
    };
    auto state = std::make_shared<State>();
    const QFont opened = dialog.currentFont();
    state->family = opened.family();
    state->bold = setting.Bold;
    state->italic = setting.Italic;
    state->openedSize = opened.pointSize();

    QFontDialog* owner = &dialog;
    const auto tidy = [parts, state]() {
        state->tidyPending = false;
        state->tidying = true;
        const auto done = qScopeGuard([&state] { state->tidying = false; });
        if (state->familyChanged) {
            state->familyChanged = false;
            state->family = parts.families->currentIndex().data().toString();
            FontSetting wanted;
            wanted.Bold = state->bold;
            wanted.Italic = state->italic;
            wanted.Weight = 0; // the flags decide
            const QString style = NearestStyle(state->family, wanted);
            QAbstractItemModel* styles = parts.styles->model();
            for (int row = 0; styles && row < styles->rowCount(); ++row) {
                const QModelIndex index = styles->index(row, 0);
                if (index.data().toString() == style) {
                    if (parts.styles->currentIndex() != index)
                        parts.styles->setCurrentIndex(index);
                    break;
                }
            }
        }
        QAbstractItemModel* sizes = parts.sizes->model();
        for (int row = sizes ? sizes->rowCount() - 1 : -1; row >= 0; --row) {
            bool number = false;
            const int points = sizes->index(row, 0).data().toString().toInt(&number);
            if (!number || !takenSize(points))
                sizes->removeRow(row);
        }
        // Every whole size the windows take, where the toolkit's list of
        // standard sizes skips one (13).
        for (int points = int(FontSizes::Smallest), row = 0; sizes && points <= int(FontSizes::Largest);
             ++points, ++row) {
            if (row < sizes->rowCount() && sizes->index(row, 0).data().toString().toInt() == points)
                continue;
            if (!sizes->insertRow(row))
                break;
            sizes->setData(sizes->index(row, 0), QString::number(points));
        }
    };
    const auto scheduleTidy = [owner, state, tidy]() {
        if (state->tidyPending)
            return;
        state->tidyPending = true;
        QTimer::singleShot(0, owner, tidy);
    };
    const auto allowOk = [parts, state]() {
        bool number = false;
        const int points = parts.sizeEdit->text().toInt(&number);
        parts.ok->setEnabled(number && (takenSize(points) || points == state->openedSize));
    };
    QObject::connect(&dialog, &QFontDialog::currentFontChanged, owner, [state, scheduleTidy](const QFont& font) {
        if (!state->tidying) {
            if (font.family() != state->family)
                state->familyChanged = true;
            else if (!state->familyChanged) {
                state->bold = font.bold();
                state->italic = font.italic();
            }
        }
        scheduleTidy();
    });
    QObject::connect(parts.sizeEdit, &QLineEdit::textChanged, owner, allowOk);
    allowOk();
    tidy();
}

bool SameChoice(const QFont& first, const QFont& second)
{
    // The dialog offers whole sizes; a setting of 10.5 opens it on 11.
    return drawnFamily(first) == drawnFamily(second) && std::abs(first.pointSizeF() - second.pointSizeF()) < 0.01
        && first.bold() == second.bold() && first.italic() == second.italic()
        && first.underline() == second.underline();
}

void TakeOperatorsFont(QFontDialog& dialog)
{
    // The dialog's layout asks for its lists, sample and buttons at the font
    // they show.
    const auto smallestAt = [&dialog](const QFont& font) {
        FontSetting at;
        modMain::CopyFont(at, font);
        DialogSupport::applySettingsFont(&dialog, at);
        dialog.ensurePolished();
        if (QLayout* layout = dialog.layout())
            layout->activate();
        return dialog.minimumSizeHint().expandedTo(dialog.minimumSize()) + WindowPlacement::frameExtra(&dialog);
    };
    DialogSupport::applyOperatorsFont(&dialog, smallestAt);
}

std::optional<FontSetting> Choose(const FontSetting& current, QWidget* parent)
{
    const QFont base = parent ? parent->font() : QFont();
    // The dialog may go with its parent while it is open.
    QPointer<QFontDialog> dialog = new QFontDialog(parent);
    const auto release = qScopeGuard([&dialog] { delete dialog.data(); });
    // The toolkit's own dialog, whatever the desktop offers: Limit keeps it
    // to the sizes and styles the windows take.
    dialog->setOption(QFontDialog::DontUseNativeDialog);
    // Before Open: the sample shows the font the dialog opens on, not the
    // operator's.
    TakeOperatorsFont(*dialog);
    // The dialog draws at the setting, the main window at the size it
    // started with (a new size shows there from the next start): while the
    // dialog is open its tooltips read at its own size.
    const QFont windowsTips = QToolTip::font();
    QToolTip::setFont(dialog->font());
    const auto restoreTips = qScopeGuard([windowsTips] {
        QToolTip::hideText();
        QToolTip::setFont(windowsTips);
    });
    Open(*dialog, current, base);
    Limit(*dialog, current);
    const QFont start = StartFont(current, base);
    const QFont shown = dialog->currentFont();
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    // At the size its controls ask for at that font (the layout was sized
    // before it), never past the screen as long as its smallest allows.
    const QSize frame = WindowPlacement::frameExtra(dialog);
    WindowPlacement::place(dialog, dialog->sizeHint() + frame, dialog->minimumSizeHint() + frame);
    if (dialog->exec() != QDialog::Accepted || !dialog)
        return std::nullopt;
    const QFont chosen = dialog->selectedFont();
    if (SameChoice(chosen, shown) || SameChoice(chosen, start))
        return current;
    FontSetting setting = current;
    modMain::CopyFont(setting, chosen);
    if (drawnFamily(chosen) == drawnFamily(start))
        setting.Name = current.Name;
    const auto sameSize = [&chosen](const QFont& other) {
        return std::abs(chosen.pointSizeF() - other.pointSizeF()) < 0.01;
    };
    if (sameSize(shown) || sameSize(start))
        setting.Size = current.Size;
    else
        setting.Size = std::clamp(setting.Size, FontSizes::Smallest, FontSizes::Largest);
    return setting;
}

} // namespace FontChooser
