// The Font button's dialog, driven as an operator would: it opens on the
// font in use, and OK on that font leaves the settings file's Font line as
// it was.
#include "app/frmMainTestSupport.h"

#include "app/UiShared.h"
#include "app/WindowPlacement.h"
#include "instrument/FontChooser.h"

#include "common/FontSizes.h"
#include "common/MessageCatalog.h"
#include "support/CaptionsFit.h"
#include "support/ScreenFit.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// The face the settings name and the layouts were drawn for; not installed,
// its metric twin stands in (DefaultFaces).
const QString Missing = QStringLiteral("Arial");

// The lists of the toolkit's font dialog: 0 families, 1 styles, 2 sizes.
QListView* dialogList(QFontDialog& dialog, int which)
{
    QList<QListView*> lists = dialog.findChildren<QListView*>();
    lists.removeIf([&dialog](const QListView* list) { return list->window() != &dialog; });
    return lists.size() == 3 ? lists[which] : nullptr;
}

QStringList rows(const QListView* list)
{
    QStringList texts;
    for (int row = 0; list && row < list->model()->rowCount(); ++row)
        texts.append(list->model()->index(row, 0).data().toString());
    return texts;
}

// Picks an entry of a list as a click would.
bool pick(QListView* list, const QString& text)
{
    const int row = rows(list).indexOf(text);
    if (row < 0)
        return false;
    list->setCurrentIndex(list->model()->index(row, 0));
    QCoreApplication::processEvents();
    return true;
}

QString picked(const QListView* list)
{
    return list ? list->currentIndex().data().toString() : QString();
}

QLineEdit* sizeBox(QFontDialog& dialog)
{
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        if (qobject_cast<const QIntValidator*>(edit->validator()))
            return edit;
    return nullptr;
}

QPushButton* okButton(QFontDialog& dialog)
{
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    return buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
}

// The toolkit's own dialog put on the setting and limited as the Font button does.
void openLimited(QFontDialog& dialog, const FontSetting& setting)
{
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    FontChooser::Open(dialog, setting, QFont());
    FontChooser::Limit(dialog, setting);
    QCoreApplication::processEvents();
}

FontSetting settingOf(const QString& name, float size, bool bold, bool italic)
{
    FontSetting setting;
    setting.Name = name;
    setting.Size = size;
    setting.Bold = bold;
    setting.Italic = italic;
    setting.Weight = 0; // an old file's: the flags decide
    return setting;
}

class FontChooserTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        const QStringList families = QFontDatabase::families();
        if (families.contains(Missing, Qt::CaseInsensitive))
            GTEST_SKIP() << "Arial is installed here: nothing stands in for it";
        if (!families.contains(standIn()))
            GTEST_SKIP() << "no listed face stands in for Arial";
    }

    static QString standIn() { return QFontInfo(QFont(Missing)).family(); }

    QString fontLine() const
    {
        const QRegularExpressionMatch line =
            QRegularExpression(QStringLiteral("\\nFont\\t[^\\r\\n]*")).match(readFile(QStringLiteral("MV4820.ini")));
        return line.hasMatch() ? line.captured().mid(1) : QString();
    }

    // Clicks the Font button; once the dialog shows, `operate` sees it (and
    // may change it) and OK is pressed, or Cancel with `cancel`. Returns the
    // font the dialog opened on.
    QFont clickFontAndPressOk(frmMain& w, const std::function<void(QFontDialog&)>& operate = {}, bool cancel = false)
    {
        QFont opened;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = ModalOrCloseOther<QFontDialog>();
            if (!dialog)
                return;
            seen = true;
            opened = dialog->currentFont();
            if (operate)
                operate(*dialog);
            if (cancel)
                dialog->reject();
            else
                dialog->accept();
        });
        w.cmdOptionDisp[0]->click();
        EXPECT_TRUE(seen) << "no font dialog";
        return opened;
    }
};

TEST_F(FontChooserTest, OkOnTheOpeningFontKeepsTheFontLineByteForByte)
{
    struct Case {
        const char* line;
        double points;
        bool bold, italic, underline;
    };
    const Case cases[] = {
        {"Font\t'Arial'\t14\tFalse\tFalse\tFalse", 14, false, false, false},
        {"Font\t'Arial'\t10\tTrue\tTrue\tTrue", 10, true, true, true},
        {"Font\t'Arial'\t9\tFalse\tTrue\tFalse", 9, false, true, false},
        // The dialog offers whole sizes only.
        {"Font\t'Arial'\t10.5\tTrue\tFalse\tFalse", 11, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        writeSettings(QString::fromLatin1(c.line) + QStringLiteral("\r\n"));
        frmMain& w = start();
        ASSERT_TRUE(w.SaveDisplaySettings().ok);
        const QString before = fontLine();
        ASSERT_EQ(before.toStdString(), c.line);

        const QFont opened = clickFontAndPressOk(w);
        // On the face that shows the setting, in its style, not on the
        // list's first family in that family's first style.
        EXPECT_EQ(QFontInfo(opened).family().toStdString(), standIn().toStdString());
        EXPECT_EQ(opened.pointSize(), int(c.points));
        EXPECT_EQ(opened.bold(), c.bold);
        EXPECT_EQ(opened.italic(), c.italic);
        EXPECT_EQ(opened.underline(), c.underline);
        EXPECT_EQ(w.cmdOptionDisp[0]->text().toStdString(), UiShared::fontCaption(AppSettings().Font).toStdString());

        ASSERT_TRUE(w.SaveDisplaySettings().ok);
        EXPECT_EQ(fontLine().toStdString(), before.toStdString());
        window.reset();
        modMain::CloseLogDatabase();
    }
}

// The dialog speaks in the operator's font, as every window the program
// opens does: its lists, labels, boxes and buttons at the size the operator
// chose (the toolkit's dialog took the application's 9 points), the sample
// at the font the dialog opened on, and the whole dialog on its screen, on
// the small screens too, in both languages.
TEST_F(FontChooserTest, TheDialogOpensInTheOperatorsFont)
{
    for (const screenfit::ScreenSize size :
         {screenfit::ReferenceScreen, screenfit::SmallScreens[0], screenfit::SmallScreens[1]}) {
        for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
            for (const double points : {9.0, 10.5, 14.0}) {
                SCOPED_TRACE(screenfit::Name(size) + (language == MessageCatalog::Language::Japanese ? " ja " : " en ")
                             + std::to_string(points) + " pt");
                MessageCatalog::setLanguage(language);
                writeSettings(QStringLiteral("Font\t'Arial'\t%1\tFalse\tFalse\tFalse\r\n").arg(points));
                frmMain& w = start();
                QScreen* screen = screenfit::Screen(size);
                ASSERT_NE(screen, nullptr);
                w.setScreen(screen);
                w.show();
                QApplication::processEvents();
                w.move(screen->availableGeometry().topLeft());
                QApplication::processEvents();
                clickFontAndPressOk(w, [&](QFontDialog& dialog) {
                    QApplication::processEvents();
                    // The sample line stands in the frame titled "Sample".
                    const QLineEdit* sample = nullptr;
                    for (const QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
                        if (qobject_cast<const QGroupBox*>(edit->parentWidget()))
                            sample = edit;
                    }
                    ASSERT_NE(sample, nullptr);
                    QStringList otherSizes;
                    for (const QWidget* control : dialog.findChildren<QWidget*>()) {
                        if (control != sample && control->isVisibleTo(&dialog) && !control->isWindow()
                            && control->font().pointSizeF() != points)
                            otherSizes << QStringLiteral("%1 at %2 pt")
                                              .arg(QString::fromLatin1(control->metaObject()->className()))
                                              .arg(control->font().pointSizeF());
                    }
                    otherSizes.removeDuplicates();
                    EXPECT_EQ(otherSizes.join(QStringLiteral(", ")).toStdString(), "");
                    EXPECT_EQ(sample->font().pointSize(), qRound(points));
                    auto* buttons = dialog.findChild<QDialogButtonBox*>();
                    ASSERT_NE(buttons, nullptr);
                    std::vector<const QWidget*> controls;
                    for (const QAbstractButton* button : buttons->buttons())
                        controls.push_back(button);
                    EXPECT_EQ(screenfit::Report(&dialog, controls), "");
                    // Its lists show as many rows as its layout asks for at
                    // that font, where the screen has the room.
                    const QSize wanted = dialog.sizeHint() + WindowPlacement::frameExtra(&dialog);
                    if (WindowPlacement::availableArea(&dialog).size().boundedTo(wanted) == wanted) {
                        EXPECT_GE(dialog.width(), dialog.sizeHint().width());
                        EXPECT_GE(dialog.height(), dialog.sizeHint().height());
                    }
                    EXPECT_EQ(captionsfit::Report(&dialog), "");
                });
                window.reset();
                modMain::CloseLogDatabase();
            }
        }
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

// What the operator changes is saved; the face that stands in for the
// setting keeps the setting's name, another family is saved by its own.
TEST_F(FontChooserTest, AChangeInTheDialogIsSaved)
{
    QString other;
    for (const QString& family : QFontDatabase::families())
        if (QFontInfo(QFont(family)).family() == family && family != standIn()
            && !QFontDatabase::isPrivateFamily(family)
            && QFontDatabase::styles(family).contains(QStringLiteral("Regular"))) {
            other = family;
            break;
        }
    struct Case {
        QString family; // empty: the face the dialog opened on
        int points;
        QString saved;
    };
    std::vector<Case> cases = {{QString(), 12, QStringLiteral("Font\t'Arial'\t12\tFalse\tFalse\tFalse")}};
    if (!other.isEmpty())
        cases.push_back({other, 14, QStringLiteral("Font\t'%1'\t14\tFalse\tFalse\tFalse").arg(other)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved.toStdString());
        writeSettings(QStringLiteral("Font\t'Arial'\t14\tFalse\tFalse\tFalse\r\n"));
        frmMain& w = start();
        clickFontAndPressOk(w, [&c](QFontDialog& dialog) {
            QFont font = c.family.isEmpty() ? dialog.currentFont()
                                            : QFontDatabase::font(c.family, QStringLiteral("Regular"), c.points);
            font.setPointSize(c.points);
            dialog.setCurrentFont(font);
        });
        ASSERT_TRUE(w.SaveDisplaySettings().ok);
        EXPECT_EQ(fontLine().toStdString(), c.saved.toStdString());
        window.reset();
        modMain::CloseLogDatabase();
    }
}

// A settings file from another desktop names a face not installed here: the
// dialog, cancelled or confirmed as it opened, leaves the Font line and the
// Font button as they were, in both languages.
TEST_F(FontChooserTest, AFaceThatIsNotInstalledKeepsItsNameThroughTheDialog)
{
    struct Case {
        MessageCatalog::Language language;
        const char* line;
        const char* caption;
    };
    const Case cases[] = {
        {MessageCatalog::Language::English, "Font\t'Tahoma'\t11\tFalse\tFalse\tFalse", "Tahoma(11)"},
        {MessageCatalog::Language::Japanese, "Font\t'MS UI Gothic'\t9\tFalse\tFalse\tFalse", "MS UI Gothic(9)"},
    };
    for (const Case& c : cases) {
        for (const bool cancel : {false, true}) {
            SCOPED_TRACE(std::string(c.line) + (cancel ? ", Cancel" : ", OK"));
            const QString face = QString::fromLatin1(c.line).section(QLatin1Char('\''), 1, 1);
            if (QFontDatabase::families().contains(face, Qt::CaseInsensitive))
                continue;
            MessageCatalog::setLanguage(c.language);
            writeSettings(QString::fromLatin1(c.line) + QStringLiteral("\r\n"));
            frmMain& w = start();
            const FontSetting before = AppSettings().Font;
            clickFontAndPressOk(w, {}, cancel);
            EXPECT_EQ(AppSettings().Font.Name.toStdString(), face.toStdString());
            EXPECT_EQ(AppSettings().Font.Size, before.Size);
            EXPECT_EQ(w.cmdOptionDisp[0]->text().toStdString(), c.caption);
            ASSERT_TRUE(w.SaveDisplaySettings().ok);
            EXPECT_EQ(fontLine().toStdString(), c.line);
            window.reset();
            modMain::CloseLogDatabase();
        }
    }
}

// The dialog offers whole sizes and opens a setting of 10.5 on 11: a change
// of style alone keeps the half point, a size the operator picks is taken.
TEST_F(FontChooserTest, ASizeTheOperatorLeftKeepsItsHalfPoint)
{
    struct Case {
        const char* style; // picked in the style list; empty: as opened
        const char* size;  // picked in the size list; empty: as opened
        const char* saved;
    };
    const Case cases[] = {
        {"Bold Italic", "", "Font\t'Arial'\t10.5\tTrue\tTrue\tFalse"},
        {"Italic", "", "Font\t'Arial'\t10.5\tFalse\tTrue\tFalse"},
        {"", "12", "Font\t'Arial'\t12\tTrue\tFalse\tFalse"},
        {"Bold Italic", "10", "Font\t'Arial'\t10\tTrue\tTrue\tFalse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.style) + " " + c.size);
        writeSettings(QStringLiteral("Font\t'Arial'\t10.5\tTrue\tFalse\tFalse\r\n"));
        frmMain& w = start();
        const QFont opened = clickFontAndPressOk(w, [&c](QFontDialog& dialog) {
            if (*c.style) {
                ASSERT_TRUE(pick(dialogList(dialog, 1), QString::fromLatin1(c.style)))
                    << rows(dialogList(dialog, 1)).join(',').toStdString();
            }
            if (*c.size) {
                // The list may still show the size it opened on: the box
                // carries what was picked either way.
                QLineEdit* box = sizeBox(dialog);
                ASSERT_NE(box, nullptr);
                box->selectAll();
                QTest::keyClicks(box, QString::fromLatin1(c.size));
            }
        });
        EXPECT_EQ(opened.pointSize(), 11);
        EXPECT_EQ(AppSettings().Font.Size, QString::fromLatin1(c.saved).section(QLatin1Char('\t'), 2, 2).toFloat());
        ASSERT_TRUE(w.SaveDisplaySettings().ok);
        EXPECT_EQ(fontLine().toStdString(), c.saved);
        window.reset();
        modMain::CloseLogDatabase();
    }
}

// The dialog offers the sizes the windows take and no other: its list and
// what can be typed run from the smallest to the largest, and OK waits for a
// size among them.
TEST(FontChooserLimits, TheDialogOffersOnlyTheSizesTheWindowsTake)
{
    for (const float size : {9.0f, 14.0f, 10.5f}) {
        SCOPED_TRACE(size);
        QFontDialog dialog;
        openLimited(dialog, settingOf(Missing, size, false, false));
        QListView* sizes = dialogList(dialog, 2);
        ASSERT_NE(sizes, nullptr);
        const QStringList offered = rows(sizes);
        ASSERT_FALSE(offered.isEmpty());
        for (const QString& entry : offered) {
            EXPECT_GE(entry.toInt(), int(FontSizes::Smallest)) << entry.toStdString();
            EXPECT_LE(entry.toInt(), int(FontSizes::Largest)) << entry.toStdString();
        }
        // Every whole size the windows take, 13 too.
        EXPECT_EQ(offered, QStringList({"8", "9", "10", "11", "12", "13", "14"}));
        EXPECT_EQ(picked(sizes).toInt(), qRound(size));

        // A family of other sizes fills the list again: still only these.
        const QString serif = QStringLiteral("DejaVu Serif");
        if (pick(dialogList(dialog, 0), serif)) {
            for (const QString& entry : rows(sizes))
                EXPECT_LE(entry.toInt(), int(FontSizes::Largest)) << entry.toStdString();
        }

        QLineEdit* box = sizeBox(dialog);
        QPushButton* ok = okButton(dialog);
        ASSERT_TRUE(box && ok);
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("30"));
        EXPECT_NE(box->text(), QStringLiteral("30"));
        EXPECT_LE(dialog.currentFont().pointSize(), int(FontSizes::Largest));
        EXPECT_FALSE(ok->isEnabled()) << "at " << box->text().toStdString();
        // The refused size is told what the box takes, by the box and under the list.
        EXPECT_EQ(box->toolTip(), QStringLiteral("Sizes 8 to 14"));
        const auto* taken = dialog.findChild<QLabel*>(QStringLiteral("lblSizesTaken"));
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(taken->text(), QStringLiteral("Sizes 8 to 14"));
        EXPECT_TRUE(taken->isVisibleTo(&dialog));
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("13"));
        EXPECT_EQ(dialog.currentFont().pointSize(), 13);
        EXPECT_TRUE(ok->isEnabled());
    }
}

// The sizes under the size list read as one piece in both languages: "14"
// never stands alone on a line of its own.
TEST(FontChooserLimits, TheSizesUnderTheListStayOnOneLine)
{
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        SCOPED_TRACE(int(language));
        MessageCatalog::setLanguage(language);
        QFontDialog dialog;
        openLimited(dialog, settingOf(Missing, 9, false, false));
        dialog.show();
        QCoreApplication::processEvents();
        const auto* taken = dialog.findChild<QLabel*>(QStringLiteral("lblSizesTaken"));
        ASSERT_NE(taken, nullptr);
        const QFontMetrics metrics(taken->font());
        const int room = taken->contentsRect().width();
        const QRect drawn = metrics.boundingRect(QRect(0, 0, room, 10000),
                                                 taken->wordWrap() ? int(Qt::TextWordWrap) : 0, taken->text());
        EXPECT_LE(drawn.height(), metrics.height()) << taken->text().toStdString() << " in " << room << " px";
        EXPECT_LE(metrics.horizontalAdvance(taken->text()), room) << taken->text().toStdString();
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

// Screen readers and UI tests find the dialog's controls by name, in both
// languages: each list and box by its label, each button by its caption.
TEST(FontChooserLimits, EveryControlHasAName)
{
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        SCOPED_TRACE(int(language));
        MessageCatalog::setLanguage(language);
        QFontDialog dialog;
        openLimited(dialog, settingOf(Missing, 9, false, false));
        dialog.show();
        QCoreApplication::processEvents();
        QStringList unnamed;
        for (QWidget* child : dialog.findChildren<QWidget*>()) {
            const bool control = qobject_cast<QAbstractButton*>(child) || qobject_cast<QLineEdit*>(child)
                || qobject_cast<QComboBox*>(child) || qobject_cast<QListView*>(child);
            if (!control || !child->isVisibleTo(&dialog))
                continue;
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(child);
            if (!face || face->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << QStringLiteral("%1 %2").arg(QLatin1String(child->metaObject()->className()),
                                                       child->objectName());
        }
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

// Picking another family keeps the bold and italic the operator had (the
// setting's, or what was picked since), in the family's plain width; the
// dialog by itself takes the family's first style.
TEST(FontChooserLimits, AnotherFamilyKeepsTheStyleInItsPlainWidth)
{
    const QString serif = QStringLiteral("DejaVu Serif");
    if (QFontDatabase::styles(serif).size() < 5)
        GTEST_SKIP() << "DejaVu Serif and its condensed styles are not installed";
    for (const bool bold : {false, true})
        for (const bool italic : {false, true}) {
            SCOPED_TRACE(std::string(bold ? "bold " : "") + (italic ? "italic" : "upright"));
            QFontDialog dialog;
            openLimited(dialog, settingOf(Missing, 9, bold, italic));
            ASSERT_TRUE(pick(dialogList(dialog, 0), serif));
            const QFont shown = dialog.currentFont();
            EXPECT_EQ(shown.family().toStdString(), serif.toStdString());
            EXPECT_EQ(shown.bold(), bold);
            EXPECT_EQ(shown.italic(), italic);
            EXPECT_FALSE(picked(dialogList(dialog, 1)).contains(QStringLiteral("Condensed")))
                << picked(dialogList(dialog, 1)).toStdString();
            EXPECT_EQ(shown.pointSize(), 9);
        }
    // What the operator picked before the family goes with it.
    QFontDialog dialog;
    openLimited(dialog, settingOf(Missing, 9, false, false));
    const QString boldStyle =
        FontChooser::NearestStyle(dialog.currentFont().family(), settingOf(Missing, 9, true, false));
    ASSERT_TRUE(pick(dialogList(dialog, 1), boldStyle));
    ASSERT_TRUE(pick(dialogList(dialog, 0), serif));
    EXPECT_TRUE(dialog.currentFont().bold());
    EXPECT_FALSE(dialog.currentFont().italic());
}

// A face not installed is shown by a stand-in whose family has condensed
// styles too: the dialog opens on the plain width.
TEST(FontChooserLimits, AFaceNotInstalledOpensOnThePlainWidth)
{
    const QString face = QStringLiteral("Tahoma");
    if (QFontDatabase::families().contains(face, Qt::CaseInsensitive))
        GTEST_SKIP() << "Tahoma is installed here";
    const QString standIn = QFontInfo(QFont(face)).family();
    bool condensed = false;
    for (const QString& style : QFontDatabase::styles(standIn))
        condensed = condensed || style.contains(QStringLiteral("Condensed"));
    if (!condensed)
        GTEST_SKIP() << standIn.toStdString() << " has no condensed style";
    for (const bool bold : {false, true})
        for (const bool italic : {false, true}) {
            SCOPED_TRACE(std::string(bold ? "bold " : "") + (italic ? "italic" : "upright"));
            const FontSetting setting = settingOf(face, 11, bold, italic);
            EXPECT_FALSE(FontChooser::NearestStyle(standIn, setting).contains(QStringLiteral("Condensed")));
            QFontDialog dialog;
            openLimited(dialog, setting);
            EXPECT_FALSE(picked(dialogList(dialog, 1)).contains(QStringLiteral("Condensed")))
                << picked(dialogList(dialog, 1)).toStdString();
            EXPECT_EQ(dialog.currentFont().bold(), bold);
            EXPECT_EQ(dialog.currentFont().italic(), italic);
            EXPECT_EQ(dialog.currentFont().pointSize(), 11);
        }
}

TEST(FontChooserStyles, TheNearestStyleHasTheSettingsSlantAndWeight)
{
    const QString family = QFontInfo(QFont(Missing)).family();
    if (QFontDatabase::styles(family).size() < 4)
        GTEST_SKIP() << family.toStdString() << " lacks its four styles";
    for (const bool bold : {false, true})
        for (const bool italic : {false, true}) {
            FontSetting setting;
            setting.Bold = bold;
            setting.Italic = italic;
            setting.Weight = 0; // an old file's: the flag decides
            const QString style = FontChooser::NearestStyle(family, setting);
            SCOPED_TRACE(style.toStdString());
            const QFont face = QFontDatabase::font(family, style, 12);
            EXPECT_EQ(face.bold(), bold);
            EXPECT_EQ(face.style() != QFont::StyleNormal, italic);
        }
}

// A dialog that lists other families only (here the fixed-pitch ones) opens
// on its first family, but in the setting's style, not that family's first.
TEST(FontChooserStyles, AFaceTheDialogDoesNotListOpensItsFirstFamilyInTheSettingsStyle)
{
    for (const bool bold : {false, true})
        for (const bool italic : {false, true}) {
            FontSetting setting;
            setting.Name = Missing;
            setting.Size = 14;
            setting.Bold = bold;
            setting.Italic = italic;
            QFontDialog dialog;
            dialog.setOptions(QFontDialog::MonospacedFonts | QFontDialog::DontUseNativeDialog);
            FontChooser::Open(dialog, setting, QFont());
            const QFont opened = dialog.currentFont();
            SCOPED_TRACE(opened.toString().toStdString());
            if (QFontDatabase::styles(opened.family()).size() < 4)
                continue;
            EXPECT_EQ(opened.bold(), bold);
            EXPECT_EQ(opened.italic(), italic);
            EXPECT_EQ(opened.pointSize(), 14);
        }
}

} // namespace
