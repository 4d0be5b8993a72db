// The Font button's dialog, driven as an operator would: it opens on the
// font in use, and OK on that font leaves the settings file's Font line as
// it was.
#include "app/frmMainTestSupport.h"

#include "app/UiShared.h"
#include "instrument/FontChooser.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

namespace {

// The face the settings name and the layouts were drawn for; not installed,
// its metric twin stands in (DefaultFaces).
const QString Missing = QStringLiteral("Arial");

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
    // may change it) and OK is pressed. Returns the font the dialog opened on.
    QFont clickFontAndPressOk(frmMain& w, const std::function<void(QFontDialog&)>& operate = {})
    {
        QFont opened;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                if (QWidget* other = QApplication::activeModalWidget())
                    other->close();
                return;
            }
            seen = true;
            opened = dialog->currentFont();
            if (operate)
                operate(*dialog);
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
