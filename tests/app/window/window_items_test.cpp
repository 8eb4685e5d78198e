/*
 * Tests the real window's run, re-carry and undo buttons and the undo's dialogs over a small
 * installation of companies 1 and 3. The WindowItems fixture builds the installation, and open()
 * then makes the window with two answerers. One records each message box, its style and the header
 * shown at that moment. The other records each typed prompt with the progress label's text and
 * hands out the queued answers from `typed` in order. Each entry of Items is one check run against
 * a fresh fixture, and open() must come before any helper that touches the window, which is null
 * until then. The last test shows the real boxes instead, driven by a timer acting as the
 * operator.
 */
#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/window/fitted_text.h"
#include "app/window/frm_riapri.h"
#include "app/window/message_box.h"
#include "app/window/typed_answer_dialog.h"
#include "installation/installation.h"
#include "support/fixed_clock.h"
#include "support/sqlite_inspect.h"
#include "support/temp_drive.h"
#include "support/test_years.h"
#include "window_test_support.h"

namespace riapri {
namespace {

using test::control;

// The opening year as text, used to build SQL dates and the expected messages.
const std::string Opening = std::to_string(test::TestYears.opening());

// One message box as the window asked it: its text and its style.
struct Asked {
    std::string text;
    MessageStyle style;
};

// The real window over companies 1 (Ferramenta Rossi S.r.l.) and 3 (Bianchi & Figli S.p.A.), on
// 5 March of the opening year. The operator answers Yes and OK, or what `yesNo` says; typed
// answers come from `typed`, in order, and are recorded with what was on the window meanwhile.
class WindowItems : public test::WithApplication {
public:
    // The installation is made in the body, so the window that open() creates later always finds
    // it in place.
    WindowItems() { made = test::smallestInstallation(drive, {1, 3}); }

    // The window, shown once the companies are read.
    FrmRiapri& open() {
        // Every box is recorded with the header at that moment; non-question boxes get OK, and
        // yes/no questions get whatever yesNo returns for their text.
        window = std::make_unique<FrmRiapri>(clock, test::TestYears,
                                             [this](const std::string& text, MessageStyle style, const std::string&) {
                                                 boxes.push_back({text, style});
                                                 atBoxes.push_back(header());
                                                 if (style != MessageStyle::YesNoExclamation) return MessageAnswer::Ok;
                                                 return yesNo(text) ? MessageAnswer::Yes : MessageAnswer::No;
                                             });
        // The spy exists before show(), so the wait below sees the signal that marks the companies
        // as read.
        QSignalSpy read(window.get(), &FrmRiapri::companiesShown);
        // Each prompt is stored beside the text of lblArt at that moment; once `typed` runs out,
        // the answer is nullopt, meaning no answer was given.
        window->windowOperator().setTextAnswerer([this](const std::string& prompt) -> std::optional<std::string> {
            prompts.push_back(prompt);
            progressAtPrompts.push_back(control<QLabel>(*window, "lblArt").text());
            if (typed.empty()) return std::nullopt;
            std::string answer = typed.front();
            typed.pop_front();
            return answer;
        });
        window->show();
        EXPECT_TRUE(read.wait(60000)) << "the window never read the companies";
        return *window;
    }

    // The worked-on company's number and name joined by a space, for example "3 Bianchi & Figli
    // S.p.A." after opening both companies.
    std::string header() {
        return control<QLabel>(*window, "lblAziendaLavorata").text().toStdString() + " " +
               control<QLabel>(*window, "lblAzienda").text().toStdString();
    }

    // For example, company 1 in the opening year gives
    // dataFolder/esercizi/Azienda_1/<year>/dati.mdb.
    std::filesystem::path archive(int n, int year) const {
        return made.dataFolder / "esercizi" / ("Azienda_" + std::to_string(n)) / std::to_string(year) / "dati.mdb";
    }

    void click(const char* button) { test::clickAndWait(*window, button); }

    // Runs `operation` (a click) while the run button's state is watched at every turn of the
    // window's event loop; true when it was never on while the operation was at work.
    bool runButtonOffThroughout(const char* button) {
        // Turns are counted only while a run is in progress, so a zero count means the check saw
        // nothing and proved nothing.
        int turns = 0;
        bool everOn = false;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!window->runInProgress()) return;
            ++turns;
            // Sticky: once the run button is seen enabled on any turn, the result stays false.
            everOn = everOn || control<QPushButton>(*window, "cmd").isEnabled();
        });
        watch.start();
        click(button);
        watch.stop();
        EXPECT_GT(turns, 0) << "the window's loop never turned while " << button << "'s operation worked";
        return !everOn;
    }

    bool enabled(const char* button) { return control<QPushButton>(*window, button).isEnabled(); }

    // A failed ASSERT here leaves only this helper; the calling check carries on.
    void openAll() {
        click("cmd");
        ASSERT_EQ(boxes.back().text, "APERTURA NUOVO ESERCIZIO ESEGUITA CORRETTAMENTE");
    }

    // A sale the office entered in the opening year: its own work, which the undo asks to be typed for.
    void officeWorkIn(int n) {
        // A sale of one unit of article 'X' on 1 February of the opening year, with a movement
        // number (99001) unlikely to clash with generated rows.
        test::execute(archive(n, test::TestYears.opening()),
                      "INSERT INTO MOV_MAG (Progr_Mov_Mag, DataMov, Dep, CodArt, Qta, TipoMov) VALUES (99001, '" +
                          Opening + "-02-01 00:00:00', '01', 'X', -1, 'VENDITA')");
    }

    test::TempDrive drive;
    installation::Installation made;
    test::FixedClock clock{DateTime{test::TestYears.opening(), 3, 5, 10, 30, 15, false}};
    // By default every yes/no question is answered Yes; a check can replace it before clicking.
    std::function<bool(const std::string& question)> yesNo = [](const std::string&) { return true; };
    std::vector<Asked> boxes;
    std::vector<std::string> atBoxes;  // the header at each box
    std::deque<std::string> typed;
    std::vector<std::string> prompts;
    std::vector<QString> progressAtPrompts;
    std::unique_ptr<FrmRiapri> window;
};

// One named check; the name becomes the test's name and its printed parameter.
struct ItemCase {
    const char* name;
    void (*check)(WindowItems& t);
};

// Found by googletest through argument-dependent lookup, so a failing case prints its name rather
// than raw bytes.
void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.name; }

class WindowItem : public WindowItems, public testing::WithParamInterface<ItemCase> {};

TEST_P(WindowItem, HoldsOnTheRealWindow) { GetParam().check(*this); }

// Counted case-insensitively, so "Digitare il numero" and "digitare il numero" both count.
std::size_t occurrences(const QString& text, const QString& part) {
    return static_cast<std::size_t>(text.count(part, Qt::CaseInsensitive));
}

const ItemCase Items[] = {
    {"TheRecarryAndUndoAreOffBeforeAnyOpening",
     [](WindowItems& t) {
         t.open();
         EXPECT_TRUE(t.enabled("cmd"));
         for (const char* button : {"cmdRiporta", "cmdAnnullaApertura"}) {
             EXPECT_FALSE(t.enabled(button)) << button;
             EXPECT_TRUE(control<QPushButton>(*t.window, button)
                             .toolTip()
                             .contains(QStringLiteral("Nessuna azienda risulta aperta dal programma")))
                 << button;
         }
     }},
    {"AYearTheOfficeOpenedByHandTurnsNeitherOn",
     [](WindowItems& t) {
         const std::filesystem::path byHand = t.archive(1, test::TestYears.opening());
         std::filesystem::create_directories(byHand.parent_path());
         // The closing-year archive is copied into the opening year, and its movements are
         // replaced by one opening movement typed by hand, so the year exists without the program
         // having opened it.
         std::filesystem::copy_file(t.archive(1, test::TestYears.closing), byHand);
         test::execute(byHand,
                       "DELETE FROM MOV_MAG; INSERT INTO MOV_MAG (Progr_Mov_Mag, DataMov, Dep, Carico_Scarico, "
                       "DescrMov, TipoMov, CodArt, Qta, NumDoc) VALUES (7, '" +
                           Opening +
                           "-01-01 00:00:00', '01', 'C', 'apertura manuale', 'RIAPERTURA', 'ART00005', 4, "
                           "'12')");
         t.open();
         EXPECT_FALSE(t.enabled("cmdRiporta"));
         EXPECT_FALSE(t.enabled("cmdAnnullaApertura"));
     }},
    {"TheyComeOnOnceTheProgramOpenedACompanyAndGoWhenNoneIsLeft",
     [](WindowItems& t) {
         t.open();
         t.openAll();
         EXPECT_TRUE(t.enabled("cmdRiporta"));
         EXPECT_TRUE(t.enabled("cmdAnnullaApertura"));
         // Each company is undone in turn by typing its number; the expected message includes that
         // number.
         for (const char* n : {"1", "3"}) {
             t.typed = {n};
             t.click("cmdAnnullaApertura");
             EXPECT_EQ(t.boxes.back().text,
                       "APERTURA " + Opening + " DELL'AZIENDA N. " + n + " ANNULLATA CORRETTAMENTE");
         }
         EXPECT_FALSE(t.enabled("cmdRiporta"));
         EXPECT_FALSE(t.enabled("cmdAnnullaApertura"));
         EXPECT_TRUE(t.enabled("cmd"));
     }},
    {"TheRunButtonStaysOffThroughARecarry",
     [](WindowItems& t) {
         t.open();
         t.openAll();
         EXPECT_TRUE(t.runButtonOffThroughout("cmdRiporta"));
         EXPECT_EQ(t.boxes.back().style, MessageStyle::OkInformation);
         EXPECT_TRUE(t.enabled("cmd"));
     }},
    {"TheRunButtonStaysOffThroughAnUndo",
     [](WindowItems& t) {
         t.open();
         t.openAll();
         t.typed = {"1"};
         EXPECT_TRUE(t.runButtonOffThroughout("cmdAnnullaApertura"));
         // A confirmed undo removes the company's opening-year archive.
         EXPECT_FALSE(std::filesystem::exists(t.archive(1, test::TestYears.opening())));
         EXPECT_TRUE(t.enabled("cmd"));
     }},
    {"TheUndoListsTheOpenedCompaniesAndItsHeaderNamesTheOneUndone",
     [](WindowItems& t) {
         t.open();
         t.openAll();
         // After opening both companies, the header shows the last one treated.
         ASSERT_EQ(t.header(), "3 Bianchi & Figli S.p.A.");
         const std::string before = test::dumpDatabase(t.archive(1, test::TestYears.opening()));
         // Answering No to the confirmation must leave the archive byte-for-byte as it was, while
         // the header at that box already names company 1.
         t.yesNo = [](const std::string&) { return false; };
         t.typed = {"1"};
         const std::size_t asked = t.boxes.size();
         t.click("cmdAnnullaApertura");
         ASSERT_EQ(t.prompts.size(), 1U);
         EXPECT_NE(t.prompts[0].find("N. 1 - Ferramenta Rossi S.r.l."), std::string::npos) << t.prompts[0];
         EXPECT_NE(t.prompts[0].find("N. 3 - Bianchi & Figli S.p.A."), std::string::npos) << t.prompts[0];
         ASSERT_EQ(t.boxes.size(), asked + 1);
         EXPECT_EQ(t.boxes.back().style, MessageStyle::YesNoExclamation);
         EXPECT_EQ(t.atBoxes.back(), "1 Ferramenta Rossi S.r.l.");
         EXPECT_EQ(test::dumpDatabase(t.archive(1, test::TestYears.opening())), before);
     }},
    {"TheUndosConfirmationsDefaultToNo",
     [](WindowItems& t) {
         t.open();
         t.openAll();
         t.officeWorkIn(1);
         // Two answers: the company number, then the typed confirmation that office work in the
         // year calls for.
         t.typed = {"1", "1"};
         const std::size_t asked = t.boxes.size();
         t.click("cmdAnnullaApertura");
         ASSERT_GT(t.boxes.size(), asked);
         const Asked& question = t.boxes[asked];
         ASSERT_EQ(question.style, MessageStyle::YesNoExclamation) << question.text;
         // The answerer stood in for the real box, so a box is built from the recorded text to
         // check which button Enter would press.
         const auto box = window::makeMessageBox(question.text, question.style, "Terval", t.window.get());
         EXPECT_EQ(box->standardButton(box->defaultButton()), QMessageBox::No);
         // The typed confirmation has no default that confirms: its line starts empty.
         ASSERT_EQ(t.prompts.size(), 2U);
         const auto dialog = window::makeTypedAnswerDialog(t.prompts[1], "Terval", t.window.get());
         EXPECT_TRUE(dialog->findChild<QLineEdit*>(QStringLiteral("txtRisposta"))->text().isEmpty());
     }},
    {"TheTypedNumberDialogFitsItsTextSaysItOnceAndCannotBeTakenForTheUndo",
     [](WindowItems& t) {
         t.open();
         t.openAll();
         t.officeWorkIn(1);
         // The second answer does not match company 1, so the typed confirmation fails and the
         // year is kept.
         t.typed = {"1", "2"};
         t.click("cmdAnnullaApertura");
         ASSERT_EQ(t.prompts.size(), 2U);
         for (const std::string& prompt : t.prompts) {
             SCOPED_TRACE(prompt);
             const auto dialog = window::makeTypedAnswerDialog(prompt, "Annulla apertura " + Opening, t.window.get());
             dialog->adjustSize();
             // The dialog, sized to its contents, must stay narrower than two thirds of the
             // window.
             EXPECT_LT(dialog->width(), t.window->width() * 2 / 3);
             const auto& question = *dialog->findChild<QLabel*>(QStringLiteral("lblDomanda"));
             // The question label is at least as tall as its wrapped text needs at its width.
             EXPECT_GE(question.height(), question.heightForWidth(question.width()));
             QString everything = dialog->windowTitle() + question.text();
             for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
                 EXPECT_FALSE(button->text().contains(QStringLiteral("Annulla"), Qt::CaseInsensitive))
                     << button->text().toStdString();
                 everything += button->text();
             }
             // The phrase may appear at most once across the title, the question and the button
             // texts together.
             EXPECT_LE(occurrences(everything, QStringLiteral("digitare il numero")), 1U);
         }
         EXPECT_EQ(occurrences(QString::fromStdString(t.prompts[1]), QStringLiteral("digitare il numero")), 1U);
         // The wrong number changed nothing.
         EXPECT_TRUE(std::filesystem::exists(t.archive(1, test::TestYears.opening())));
     }},
    {"TheYearWorkTextFitsTheProgressLabel",
     [](WindowItems& t) {
         t.open();
         t.openAll();
         t.officeWorkIn(1);
         t.typed = {"1"};
         t.click("cmdAnnullaApertura");
         // The second prompt finds `typed` empty and gets no answer; what matters is the progress
         // text standing at that moment.
         ASSERT_EQ(t.progressAtPrompts.size(), 2U);
         const QString yearWork = t.progressAtPrompts[1];
         EXPECT_TRUE(yearWork.startsWith(QStringLiteral("L'ESERCIZIO ") + QString::fromStdString(Opening)))
             << yearWork.toStdString();
         auto& label = control<QLabel>(*t.window, "lblArt");
         // The text is refitted with the window's font, and the resulting point size is printed if
         // it still does not fit.
         window::setFittedText(label, yearWork, t.window->font());
         EXPECT_TRUE(window::textFits(label)) << label.font().pointSizeF();
     }},
};

// Each instance is named after its case, such as
// Window/WindowItem.HoldsOnTheRealWindow/TheUndosConfirmationsDefaultToNo.
INSTANTIATE_TEST_SUITE_P(Window, WindowItem, testing::ValuesIn(Items),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The boxes and the dialog as the operator meets them, not their answerer: Enter at the undo's
// confirmation keeps the year.
TEST_F(WindowItems, EnterAtTheRealUndoConfirmationKeepsTheYear) {
    open();
    openAll();
    // From here on the real boxes and dialogs come up, and the operator acts on each in turn.
    window = nullptr;
    // The first window has already been destroyed, so only one window reads the installation; this
    // one has no answerer, so real boxes and dialogs come up.
    window = std::make_unique<FrmRiapri>(clock, test::TestYears);
    QSignalSpy read(window.get(), &FrmRiapri::companiesShown);
    window->show();
    ASSERT_TRUE(read.wait(60000));
    const std::string before = test::dumpDatabase(archive(1, test::TestYears.opening()));

    std::vector<QString> met;
    QTimer operatorAtTheScreen;
    operatorAtTheScreen.setInterval(0);
    // On each turn of the event loop: a visible message box is answered with Return, and a
    // typed-answer dialog gets "1" and Return.
    QObject::connect(&operatorAtTheScreen, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            met.push_back(box->text());
            // Return presses the box's default button, which the undo's confirmation sets to No.
            QTest::keyClick(box, Qt::Key_Return);
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            met.push_back(dialog->findChild<QLabel*>(QStringLiteral("lblDomanda"))->text());
            dialog->findChild<QLineEdit*>(QStringLiteral("txtRisposta"))->setText(QStringLiteral("1"));
            QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("txtRisposta")), Qt::Key_Return);
        }
    });
    operatorAtTheScreen.start();
    test::clickAndWait(*window, "cmdAnnullaApertura");
    operatorAtTheScreen.stop();

    // Exactly two meetings: the company prompt, then the confirmation that Return declined.
    ASSERT_EQ(met.size(), 2U);
    EXPECT_TRUE(met[0].contains(QStringLiteral("N. 1 - Ferramenta Rossi S.r.l."))) << met[0].toStdString();
    EXPECT_TRUE(met[1].startsWith(QStringLiteral("Annullare l'apertura ") + QString::fromStdString(Opening)))
        << met[1].toStdString();
    // The declined undo left the archive unchanged and the undo button still on.
    EXPECT_EQ(test::dumpDatabase(archive(1, test::TestYears.opening())), before);
    EXPECT_TRUE(control<QPushButton>(*window, "cmdAnnullaApertura").isEnabled());
}

}  // namespace
}  // namespace riapri
