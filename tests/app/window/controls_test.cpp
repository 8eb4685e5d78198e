/*
 * Compares every named control of a freshly built window with one row of a table: its class, its
 * text, its enabled state, its place and size in twips turned into pixels at the window's DPI,
 * and, for labels only, whether it has a border. The fixture fixes the clock at a day in the
 * opening year, so the run button appears enabled. Further tests check the fixed window size, the
 * ticked but hidden log option, the read-only year boxes, the logo, the Tab order, clicks on a
 * wrapped caption and the Alt shortcuts.
 */
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "app/window/frm_riapri.h"
#include "support/fixed_clock.h"
#include "support/test_years.h"
#include "window_test_support.h"

namespace riapri {
namespace {

using test::control;

// The window as the operator sees it, straight after load, on a day within the opening year.
struct ControlRow {
    const char* name;
    const char* kind;
    const char* text;              // the text, or the items of the combo box joined by "|"
    // Converted with pixels() at the window's own DPI; at 96 DPI, 240 twips become 16 pixels.
    int left, top, width, height;  // twips
    // Compared with isEnabled() once test::started() has run; only the five progress marks are
    // false.
    bool enabled;
    // Read only for QLabel rows: true for the labels the run fills in, which show a frame shape
    // other than NoFrame.
    bool framed;
};

// Each row is looked up by object name, so the order is free; controls with no row, such as Image1
// or cmdRiporta, are not checked by this table.
const ControlRow Rows[] = {
    {"Label1", "QLabel", "ESERCIZIO IN CORSO", 240, 0, 3615, 255, true, false},
    {"txtDbOld", "QLineEdit", "2023", 240, 240, 2295, 285, true, false},
    {"Label2", "QLabel", "ESERCIZIO DA APRIRE", 240, 600, 3375, 255, true, false},
    {"txtDbNew", "QLineEdit", "2024", 240, 840, 2295, 285, true, false},
    {"lblArt", "QLabel", "", 240, 1200, 5535, 495, true, true},
    {"Label3", "QLabel", "LOG Eventi", 240, 1800, 5535, 255, true, false},
    {"chklog", "QCheckBox", "Crea file Log", 4560, 1800, 1215, 195, true, false},
    {"lstEventi", "QListView", "", 240, 2280, 13935, 6885, true, false},
    {"cmd", "QPushButton", "&ESEGUI RIAPERTURA ARCHIVI", 6000, 240, 2895, 495, true, false},
    {"Label5", "QLabel", "SORGENTE DATI", 6000, 1080, 3135, 255, true, false},
    {"cmbSorgente", "QComboBox", "LOCAL|SERVER", 6000, 1320, 3135, 315, true, false},
    {"Label4", "QLabel", "Lavorazione Azienda:", 9000, 240, 1575, 255, true, false},
    {"lblAzienda", "QLabel", "", 10560, 240, 3495, 255, true, true},
    {"Label7", "QLabel", "Azienda", 11280, 600, 1095, 255, true, false},
    {"lblAziendaLavorata", "QLabel", "1", 12480, 600, 615, 255, true, true},
    {"Label6", "QLabel", "di", 13080, 600, 375, 255, true, false},
    {"lblNumAzienda", "QLabel", "1", 13440, 600, 615, 255, true, true},
    {"chkCopia", "QCheckBox", "Copia di salvataggio dati...", 9840, 960, 4215, 255, false, false},
    {"chkRipristinoMagazzino", "QCheckBox", "Ripristino movimenti di Magazzino...", 9840, 1200, 4215, 255, false,
     false},
    {"chkInizializzazione", "QCheckBox", "&Inizializzazione Nuovo Archivio...", 9840, 1440, 4215, 255, false, false},
    {"chkCreazioneMagazzino", "QCheckBox", "Creazione nuovi Movimenti di magazzino...", 9840, 1680, 4215, 255, false,
     false},
    {"chkCreazioneMovimContabili", "QCheckBox", "Creazione nuovi Movimenti contabili...", 9840, 1920, 4215, 255, false,
     false},
    {"Label8", "QLabel", "Powered By", 360, 9480, 1215, 315, true, false},
    {"chkZeta", "QCheckBox", "Abilita aggiornamento in cartella Zeta (Abilitare Solo se comunicato dalla Terval)", 4200,
     9240, 6495, 735, true, false},
    {"cmdChiudi", "QPushButton", "&Chiudi", 12480, 9480, 1695, 495, true, false},
};

// Checkboxes and push buttons both land in the QAbstractButton branch. A list yields "?" as soon
// as it holds a row, so a non-empty list fails against its empty text. Any other kind yields "<no
// text>", which no row holds, so an unexpected class shows up as a text mismatch.
QString textOf(QWidget& widget) {
    if (auto* label = qobject_cast<QLabel*>(&widget)) return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(&widget)) return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(&widget)) return button->text();
    if (auto* combo = qobject_cast<QComboBox*>(&widget)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        return items.join(QLatin1Char('|'));
    }
    if (auto* list = qobject_cast<QListView*>(&widget))
        return list->model()->rowCount() ? QStringLiteral("?") : QString();
    return QStringLiteral("<no text>");
}

// Rounds to the nearest pixel: at 96 DPI, 2295 twips give 2295 * 96 / 1440 = 153, and 10095 give
// 673.05, so 673.
int pixels(int twips, int dpi) { return qRound(twips * dpi / 1440.0); }

class WindowControls : public test::WithApplication {
protected:
    test::FixedClock clock{DateTime{2024, 3, 5, 10, 30, 15, false}};
    FrmRiapri window{clock, test::TestYears};
};

TEST_F(WindowControls, EveryControlHasItsKindTextStatePlaceAndBorder) {
    // The states once the window's readings at start are done.
    test::started(window);
    const int dpi = window.logicalDpiX();
    for (const ControlRow& row : Rows) {
        SCOPED_TRACE(row.name);
        QWidget& widget = control(window, row.name);
        // inherits() also accepts subclasses, so a list drawn by a class derived from QListView
        // still matches its row.
        EXPECT_TRUE(widget.inherits(row.kind)) << widget.metaObject()->className();
        EXPECT_EQ(textOf(widget).toStdString(), row.text);
        EXPECT_EQ(widget.isEnabled(), row.enabled);
        EXPECT_EQ(widget.geometry(),
                  QRect(pixels(row.left, dpi), pixels(row.top, dpi), pixels(row.width, dpi), pixels(row.height, dpi)));
        const auto* frame = qobject_cast<QFrame*>(&widget);
        // QLabel derives from QFrame, so the cast cannot be null for a label; the border of other
        // kinds is not checked.
        if (qobject_cast<QLabel*>(&widget)) {
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->frameShape() != QFrame::NoFrame, row.framed);
        }
    }
}

TEST_F(WindowControls, AtNinetySixDotsPerInchFifteenTwipsMakeOnePixel) {
    // The expected pixels are fixed for 96 DPI, so any other screen skips the test instead of
    // failing it.
    if (window.logicalDpiX() != 96) GTEST_SKIP() << "the screen is not at 96 DPI";
    EXPECT_EQ(window.size(), QSize(963, 673));
    EXPECT_EQ(control(window, "txtDbOld").geometry(), QRect(16, 16, 153, 19));
    EXPECT_EQ(control(window, "cmdChiudi").geometry(), QRect(832, 632, 113, 33));
}

TEST_F(WindowControls, TheWindowHasAFixedSizeAndItsName) {
    EXPECT_EQ(window.objectName(), QStringLiteral("frmRiapri"));
    // Equal minimum and maximum sizes mean the operator cannot resize the window.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    const int dpi = window.logicalDpiX();
    EXPECT_EQ(window.size(), QSize(pixels(14445, dpi), pixels(10095, dpi)));
}

TEST_F(WindowControls, TheLogOptionIsTickedAndHiddenWhileTheProgressMarksAreClear) {
    window.show();
    auto& chklog = control<QCheckBox>(window, "chklog");
    EXPECT_TRUE(chklog.isChecked());
    // The log is on from the start, yet the operator has no box to untick it.
    EXPECT_FALSE(chklog.isVisible());
    for (const char* mark : {"chkCopia", "chkRipristinoMagazzino", "chkInizializzazione", "chkCreazioneMagazzino",
                             "chkCreazioneMovimContabili", "chkZeta"}) {
        EXPECT_FALSE(control<QCheckBox>(window, mark).isChecked()) << mark;
        EXPECT_TRUE(control<QCheckBox>(window, mark).isVisible()) << mark;
    }
    EXPECT_EQ(control<QListView>(window, "lstEventi").model()->rowCount(), 0);
}

// The year boxes show the years the program works on, which the setting chooses: they take the
// focus as ever, but refuse what is typed, so that no one believes another year will be worked on.
TEST_F(WindowControls, TheYearBoxesShowTheYearsAndRefuseTyping) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const char* name : {"txtDbOld", "txtDbNew"}) {
        auto& box = control<QLineEdit>(window, name);
        const QString year = box.text();
        ASSERT_FALSE(year.isEmpty());
        box.setFocus();
        // Each key would change an editable box: the typed characters go at the end, Backspace
        // drops the last one, Home then Delete drops the first, so an unchanged text shows all of
        // them were refused.
        QTest::keyClick(&box, Qt::Key_End);
        QTest::keyClicks(&box, QStringLiteral("2022e"));
        QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keyClick(&box, Qt::Key_Home);
        QTest::keyClick(&box, Qt::Key_Delete);
        EXPECT_EQ(box.text(), year) << name;
        EXPECT_TRUE(box.isReadOnly()) << name;
        EXPECT_TRUE(box.toolTip().contains(QStringLiteral("RIAPRI_CLOSING_YEAR"))) << name;
    }
}

TEST_F(WindowControls, TheWindowCarriesAnIconAndTheLogo) {
    EXPECT_FALSE(window.windowIcon().isNull());
    auto& image = control<QLabel>(window, "Image1");
    const QPixmap logo = image.pixmap();
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.size(), image.size());
    // Drawn, not blank: some pixel differs from the top-left one.
    const QImage pixels = logo.toImage();
    // The loops stop at the first pixel that differs from the top-left one; a pixmap of a single
    // colour leaves drawn false.
    bool drawn = false;
    for (int y = 0; y < pixels.height() && !drawn; ++y) {
        for (int x = 0; x < pixels.width() && !drawn; ++x) drawn = pixels.pixel(x, y) != pixels.pixel(0, 0);
    }
    EXPECT_TRUE(drawn);
}

TEST_F(WindowControls, TabWalksTheFocusOrderFromTheClosingYearBox) {
    // As they are once some company is opened: a disabled button takes no focus.
    QSignalSpy read(&window, &FrmRiapri::companiesShown);
    // Waits up to 60 seconds for the companies to be read; the two buttons are then enabled by
    // hand, as a disabled button would be skipped by Tab.
    ASSERT_TRUE(read.wait(60000));
    control<QPushButton>(window, "cmdRiporta").setEnabled(true);
    control<QPushButton>(window, "cmdAnnullaApertura").setEnabled(true);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    std::vector<std::string> visited{QApplication::focusWidget()->objectName().toStdString()};
    // Ten Tabs from the first focused control; the eleven expected names end back at txtDbOld,
    // which shows the order wraps round.
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(visited,
              (std::vector<std::string>{"txtDbOld", "txtDbNew", "cmd", "cmdRiporta", "lstEventi", "cmdAnnullaApertura",
                                        "cmdRipristina", "cmdChiudi", "cmbSorgente", "chkZeta", "txtDbOld"}));
}

TEST_F(WindowControls, TheOlderLayoutOptionAnswersAClickAnywhereOnItsCaption) {
    window.show();
    auto& chkZeta = control<QCheckBox>(window, "chkZeta");
    // The far corner, where a wrapped caption's last line ends.
    QTest::mouseClick(&chkZeta, Qt::LeftButton, {}, QPoint(chkZeta.width() - 2, chkZeta.height() - 2));
    EXPECT_TRUE(chkZeta.isChecked());
    // A second click near the top middle of the caption unticks the box again, so both points
    // toggle it.
    QTest::mouseClick(&chkZeta, Qt::LeftButton, {}, QPoint(chkZeta.width() / 2, 2));
    EXPECT_FALSE(chkZeta.isChecked());
}

TEST_F(WindowControls, AmpersandCaptionsGiveAcceleratorKeys) {
    const struct {
        const char* name;
        const char* keys;
    } cases[] = {{"cmd", "Alt+E"},           {"cmdRiporta", "Alt+R"}, {"cmdAnnullaApertura", "Alt+N"},
                 {"cmdRipristina", "Alt+P"}, {"cmdChiudi", "Alt+C"},  {"chkInizializzazione", "Alt+I"}};
    // The & before a caption's letter, as in "&Chiudi", gives the Alt plus that letter shortcut.
    for (const auto& c : cases) {
        EXPECT_EQ(control<QAbstractButton>(window, c.name).shortcut(), QKeySequence(QString::fromLatin1(c.keys)))
            << c.name;
    }
}

}  // namespace
}  // namespace riapri
