#pragma once
// The save dialog of the trend search window's export: it proposes a name,
// offers the filters of a "description|pattern|..." list and reports the
// chosen name and filter (counted from 1), or nothing when cancelled. The
// window asks the overwrite question itself. Tests put a scripted chooser
// in place of the dialog.
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class QWidget;

struct SaveChoice {
    QString FileName;
    int FilterIndex = 1;
};

class SaveFileChooser {
public:
    virtual ~SaveFileChooser();
    virtual std::optional<SaveChoice> ChooseSaveFile(QWidget* parent, const QString& proposedName,
                                                     const QString& filter, int filterIndex) = 0;

    // The pairs of a filter list; a blank description ends it.
    static QList<QPair<QString, QString>> ParseFilter(const QString& filter);
};

// The toolkit's save dialog.
class DialogSaveFileChooser : public SaveFileChooser {
public:
    std::optional<SaveChoice> ChooseSaveFile(QWidget* parent, const QString& proposedName, const QString& filter,
                                             int filterIndex) override;
};
