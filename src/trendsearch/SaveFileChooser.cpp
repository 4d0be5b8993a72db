/*
 * Splits a filter list into pairs, turns them into the name filters of a QFileDialog and
 * translates the filter number both ways, since callers count from 1 and the list from 0.
 */
#include "trendsearch/SaveFileChooser.h"

#include <QFileDialog>
#include <QStringList>

SaveFileChooser::~SaveFileChooser() = default;

QList<QPair<QString, QString>> SaveFileChooser::ParseFilter(const QString& filter)
{
    QList<QPair<QString, QString>> pairs;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // A part without a partner is dropped: "CSV|*.csv|Text" has three parts and gives one pair, as
    // the loop ends at i = 2.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].trimmed().isEmpty())
            break;
        pairs.append({parts[i], parts[i + 1].trimmed()});
    }
    return pairs;
}

std::optional<SaveChoice> DialogSaveFileChooser::ChooseSaveFile(QWidget* parent, const QString& proposedName,
                                                                const QString& filter, int filterIndex)
{
    const auto pairs = ParseFilter(filter);
    QStringList nameFilters;
    for (const auto& [description, pattern] : pairs) {
        // The description already names its pattern; the dialog reads the
        // one in brackets, so the pattern goes there when it is missing.
        nameFilters << (description.contains(QLatin1Char('('))
                            ? description
                            : description + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    }
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The window asks before it replaces a file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setNameFilters(nameFilters);
    // A number outside the list selects nothing and leaves the choice to the dialog.
    if (filterIndex >= 1 && filterIndex <= nameFilters.size())
        dialog.selectNameFilter(nameFilters[filterIndex - 1]);
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    SaveChoice choice;
    choice.FileName = dialog.selectedFiles().constFirst();
    // The filter is found again by its text, so of two equal entries the first is reported; a text
    // not in the list counts as filter 1.
    const int chosen = int(nameFilters.indexOf(dialog.selectedNameFilter()));
    choice.FilterIndex = chosen >= 0 ? chosen + 1 : 1;
    return choice;
}
