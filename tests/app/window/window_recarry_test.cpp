#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "app/window/frm_riapri.h"
#include "installation/installation.h"
#include "support/file_bytes.h"
#include "support/fixed_clock.h"
#include "support/sqlite_inspect.h"
#include "support/temp_drive.h"
#include "support/test_years.h"
#include "window_test_support.h"

namespace riapri {
namespace {

using test::control;
using Rows = std::vector<std::vector<std::string>>;

// The window's re-carry button on an installation the window opened, then lived in.
class WindowRecarry : public test::WithApplication {
protected:
    WindowRecarry() { window.show(); }

    std::filesystem::path archive(int year) const {
        return made.dataFolder / "esercizi" / "Azienda_1" / std::to_string(year) / "dati.mdb";
    }

    // A purchase posted late in the closing year, after the carry, of an article with stock: the
    // article's code.
    std::string postLatePurchase() {
        const int closing = test::TestYears.closing;
        const std::string code = test::queryText(archive(closing),
                                                 "SELECT CodArt FROM ANAG_ART WHERE Giacenza1 <> 0 AND "
                                                 "instr(CodArt, '''') = 0 ORDER BY CodArt LIMIT 1");
        test::execute(archive(closing),
                      "INSERT INTO MOV_MAG (Progr_Mov_Mag, DataMov, Dep, CodArt, Qta, TipoMov) VALUES (99001, '" +
                          std::to_string(closing) + "-12-31 00:00:00', '01', '" + code + "', 4.25, 'ACQUISTO')");
        return code;
    }

    std::vector<std::string> events() { return eventsOf(window); }
    static std::vector<std::string> eventsOf(FrmRiapri& shown) {
        std::vector<std::string> entries;
        const QAbstractItemModel& list = *control<QListView>(shown, "lstEventi").model();
        for (int i = 0; i < list.rowCount(); ++i) entries.push_back(list.index(i, 0).data().toString().toStdString());
        return entries;
    }
    // The entries as the texts they tell: a notice laid out in lines, the lines after the first
    // indented, read back as one.
    static std::vector<std::string> noticesOf(const std::vector<std::string>& lines) {
        std::vector<std::string> notices;
        for (const std::string& line : lines) {
            if (line.starts_with("    ") && !notices.empty()) {
                notices.back() += " " + line.substr(line.find_first_not_of(' '));
            } else {
                notices.push_back(line);
            }
        }
        return notices;
    }

    test::TempDrive drive;
    // Made before the window, which starts reading the installation as soon as it is made.
    installation::Installation made = test::smallestInstallation(drive, {1});
    test::FixedClock clock{DateTime{test::TestYears.opening(), 3, 5, 10, 30, 15, false}};
    std::vector<std::string> shown;
    FrmRiapri window{clock, test::TestYears, [this](const std::string& text, MessageStyle style, const std::string&) {
                         shown.push_back(text);
                         return style == MessageStyle::YesNoExclamation ? MessageAnswer::Yes : MessageAnswer::Ok;
                     }};
};

TEST_F(WindowRecarry, TheButtonCarriesALatePostingAsTheConsoleDoes) {
    auto& recarry = control<QPushButton>(window, "cmdRiporta");
    // Nothing opened yet: nothing to carry again.
    ASSERT_FALSE(recarry.isEnabled());
    test::clickAndWait(window, "cmd");
    ASSERT_EQ(shown.back(), "APERTURA NUOVO ESERCIZIO ESEGUITA CORRETTAMENTE");
    ASSERT_TRUE(recarry.isEnabled());

    const int closing = test::TestYears.closing;
    const int opening = test::TestYears.opening();
    const std::string code = postLatePurchase();
    shown.clear();
    test::clickAndWait(window, "cmdRiporta");

    ASSERT_FALSE(shown.empty());
    // The confirmation names the company that will change; the end gives the totals.
    const std::string name = test::queryText(archive(closing), "SELECT Ragione_Sociale1 FROM AZIENDE");
    EXPECT_TRUE(shown.front().starts_with("Le giacenze di chiusura " + std::to_string(closing) +
                                          " saranno riportate di nuovo nell'esercizio " + std::to_string(opening) +
                                          " dell'azienda già aperta:\r\n  N. 1 - " + name + "\r\n"))
        << shown.front();
    EXPECT_EQ(
        shown.back(),
        "NUOVO RIPORTO DELLE GIACENZE ESEGUITO CORRETTAMENTE: 1 AZIENDA RIPORTATA DI NUOVO, 1 QUANTITA' CAMBIATA, "
        "0 AZIENDE INVARIATE");
    const std::vector<std::string> entries = events();
    EXPECT_NE(std::find(entries.begin(), entries.end(), "azienda n. 1: 1 quantita' riportata cambiata"), entries.end());
    EXPECT_NE(std::find(entries.begin(), entries.end(), "riporto giacenze concluso con successo!"), entries.end());
    EXPECT_EQ(test::queryRows(archive(opening),
                              "SELECT Qta FROM MOV_MAG WHERE TipoMov = 'RIAPERTURA' AND Dep = '01' "
                              "AND CodArt = '" +
                                  code + "'"),
              test::queryRows(archive(closing), "SELECT Giacenza1 FROM ANAG_ART WHERE CodArt = '" + code + "'"));
    EXPECT_TRUE(recarry.isEnabled());
}

// At start the window says which company the program opened has a closing year that changed
// since its stock was carried, so that the operator knows a re-carry is due; the notice is read
// whole at the window's size, in lines of the event list, however long the company's name.
TEST_F(WindowRecarry, AtStartItSaysWhichClosingYearChangedSinceTheCarry) {
    test::clickAndWait(window, "cmd");
    const std::string longName =
        "Ferramenta, Colorificio e Materiale Elettrico dei Fratelli Rossi Giovanni & Mario S.n.c.";
    for (const int year : {test::TestYears.closing, test::TestYears.opening()}) {
        test::execute(archive(year), "UPDATE AZIENDE SET Ragione_Sociale1 = '" + longName + "'");
    }
    const std::string closing = std::to_string(test::TestYears.closing);
    const std::string due = "Azienda N. 1 - " + longName + ": l'esercizio " + closing +
                            " è cambiato dopo l'ultimo riporto delle giacenze: ";
    // The notices as the list shows them: each one's lines, the first and those after it, indented.
    std::vector<std::string> lines;
    const auto toldAtStart = [this, &lines](std::vector<std::string>& notices) {
        FrmRiapri started{clock, test::TestYears};
        started.show();
        QSignalSpy told(&started, &FrmRiapri::closingYearsTold);
        ASSERT_TRUE(told.wait(300000));
        lines = eventsOf(started);
        notices = noticesOf(lines);
        // Each line is read whole at the window's size, without scrolling sideways.
        const auto& list = control<QListView>(started, "lstEventi");
        for (const std::string& line : lines) {
            EXPECT_LE(list.fontMetrics().horizontalAdvance(QString::fromStdString(line)), list.viewport()->width())
                << line;
        }
    };
    const auto saysDue = [&due](const std::vector<std::string>& notices) {
        return std::any_of(notices.begin(), notices.end(),
                           [&due](const std::string& notice) { return notice.starts_with(due); });
    };
    std::vector<std::string> notices;
    toldAtStart(notices);
    EXPECT_FALSE(saysDue(notices)) << testing::PrintToString(notices);

    postLatePurchase();
    toldAtStart(notices);
    EXPECT_NE(std::find(notices.begin(), notices.end(),
                        due + "1 quantità riportata nel " + std::to_string(test::TestYears.opening()) +
                            " non corrisponde più alla chiusura: premere RIPORTA DI NUOVO LE GIACENZE"),
              notices.end())
        << testing::PrintToString(lines);
    // The name is long enough that one line could not hold the notice.
    EXPECT_GT(lines.size(), notices.size()) << testing::PrintToString(lines);

    // Once carried again, nothing is due.
    test::clickAndWait(window, "cmdRiporta");
    toldAtStart(notices);
    EXPECT_FALSE(saysDue(notices)) << testing::PrintToString(notices);
}

// The readings at start tell through the operator on the operation's thread; a question asked on
// the window's thread meanwhile (the undo's) would share its batch. So no operation button takes a
// click until they are done, and none is dropped after.
TEST_F(WindowRecarry, ClicksAtStartWaitForTheStartUpReadings) {
    test::clickAndWait(window, "cmd");
    postLatePurchase();
    std::vector<std::string> asked;
    std::vector<std::string> boxes;
    FrmRiapri started{clock, test::TestYears, [&boxes](const std::string& text, MessageStyle, const std::string&) {
                          boxes.push_back(text);
                          return MessageAnswer::No;
                      }};
    started.windowOperator().setTextAnswerer([&asked](const std::string& prompt) -> std::optional<std::string> {
        asked.push_back(prompt);
        return std::nullopt;
    });
    QSignalSpy told(&started, &FrmRiapri::closingYearsTold);
    const char* const buttons[] = {"cmd", "cmdRiporta", "cmdAnnullaApertura", "cmdRipristina"};
    ASSERT_TRUE(started.startingUp());
    for (const char* button : buttons) {
        EXPECT_FALSE(control<QPushButton>(started, button).isEnabled()) << button;
        QTest::mouseClick(&control<QPushButton>(started, button), Qt::LeftButton);
        EXPECT_FALSE(started.runInProgress()) << button;
    }
    EXPECT_TRUE(asked.empty()) << testing::PrintToString(asked);
    EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);

    ASSERT_TRUE(told.wait(300000));
    EXPECT_FALSE(started.startingUp());
    // The readings are on the window before any button comes on.
    const std::vector<std::string> entries = noticesOf(eventsOf(started));
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const std::string& entry) {
        return entry.find("premere RIPORTA DI NUOVO LE GIACENZE") != std::string::npos;
    })) << testing::PrintToString(entries);
    for (const char* button : buttons) EXPECT_TRUE(control<QPushButton>(started, button).isEnabled()) << button;
    // From then on a click is taken: the undo asks which company.
    QTest::mouseClick(&control<QPushButton>(started, "cmdAnnullaApertura"), Qt::LeftButton);
    EXPECT_EQ(asked.size(), 1U);
}

// What the window reads at start (the installation, the companies, their openings, which closing
// year changed since its carry) it only reads, while the office may be at work in both years: a
// database the office keeps in write-ahead-log mode stays in it, and not a byte of it changes.
TEST_F(WindowRecarry, WhatItReadsAtStartItLeavesAsItWas) {
    test::clickAndWait(window, "cmd");
    postLatePurchase();
    // Both years of the company and the suite's system database, which the window reads to find
    // the installation.
    const std::vector<std::filesystem::path> files{archive(test::TestYears.closing), archive(test::TestYears.opening()),
                                                   made.systemDatabase};
    std::vector<std::string> before;
    for (const std::filesystem::path& file : files) {
        test::execute(file, "PRAGMA journal_mode=WAL");
        before.push_back(test::fileBytes(file));
    }

    FrmRiapri started{clock, test::TestYears};
    QSignalSpy told(&started, &FrmRiapri::closingYearsTold);
    ASSERT_TRUE(told.wait(300000));
    const std::vector<std::string> entries = noticesOf(eventsOf(started));
    // It did read both years: the late posting is told.
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const std::string& entry) {
        return entry.find("1 quantità riportata nel") != std::string::npos;
    })) << testing::PrintToString(entries);

    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].string());
        for (const char* beside : {"-wal", "-shm", "-journal"}) {
            EXPECT_FALSE(std::filesystem::exists(files[i].string() + beside)) << beside;
        }
        // Compared whole, not printed: a database's bytes would fill the failure's output.
        EXPECT_TRUE(test::fileBytes(files[i]) == before[i]) << "the file's bytes changed";
        EXPECT_EQ(test::queryText(files[i], "PRAGMA journal_mode"), "wal");
    }
}

TEST_F(WindowRecarry, OutsideTheOpeningYearTheButtonsAreOffAndSayWhy) {
    test::FixedClock late{DateTime{test::TestYears.opening() + 1, 1, 2, 9, 0, 0, false}};
    FrmRiapri lateWindow{late, test::TestYears};
    for (const char* name : {"cmdRiporta", "cmdAnnullaApertura"}) {
        const auto& button = control<QPushButton>(lateWindow, name);
        EXPECT_FALSE(button.isEnabled()) << name;
        EXPECT_TRUE(button.toolTip().contains(QString::number(test::TestYears.opening()))) << name;
    }
}

// The undo button asks for the company, then, since the year holds work of its own, for its
// number typed again; only the right number sets the year aside.
TEST_F(WindowRecarry, TheUndoButtonSetsTheYearAsideOnlyWhenTheNumberIsTyped) {
    test::clickAndWait(window, "cmd");
    const int opening = test::TestYears.opening();
    const std::filesystem::path company = made.dataFolder / "esercizi" / "Azienda_1";
    test::execute(archive(opening),
                  "INSERT INTO MOV_MAG (Progr_Mov_Mag, DataMov, Dep, CodArt, Qta, TipoMov) VALUES "
                  "(99001, '" +
                      std::to_string(opening) + "-02-01 00:00:00', '01', 'X', -1, 'VENDITA')");
    const std::string before = test::dumpDatabase(archive(opening));

    std::vector<std::string> typed;
    std::vector<std::string> prompts;
    window.windowOperator().setTextAnswerer([&](const std::string& prompt) -> std::optional<std::string> {
        prompts.push_back(prompt);
        if (typed.empty()) return std::nullopt;
        std::string answer = typed.front();
        typed.erase(typed.begin());
        return answer;
    });
    auto& undo = control<QPushButton>(window, "cmdAnnullaApertura");

    typed = {"1", "2"};  // the company, then a wrong number
    test::clickAndWait(window, "cmdAnnullaApertura");
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_NE(prompts[1].find("Per confermare digitare il numero dell'azienda"), std::string::npos) << prompts[1];
    EXPECT_EQ(test::dumpDatabase(archive(opening)), before);

    typed = {"1", " 1 "};
    test::clickAndWait(window, "cmdAnnullaApertura");
    EXPECT_FALSE(std::filesystem::exists(company / std::to_string(opening)));
    std::vector<std::filesystem::path> setAside;
    for (const auto& entry : std::filesystem::directory_iterator(company)) {
        if (entry.path().filename().string().starts_with("Annullata_" + std::to_string(opening) + "_")) {
            setAside.push_back(entry.path());
        }
    }
    ASSERT_EQ(setAside.size(), 1u);
    EXPECT_EQ(test::dumpDatabase(setAside.front() / "dati.mdb"), before);
    // The one company opened was undone: nothing is left to undo.
    EXPECT_FALSE(undo.isEnabled());
    // The company is there to be opened again, from the same window.
    auto& run = control<QPushButton>(window, "cmd");
    ASSERT_TRUE(run.isEnabled());
    test::clickAndWait(window, "cmd");
    EXPECT_EQ(test::queryNumber(archive(opening), "SELECT count(*) FROM RIAPRI_APERTURA"), 1);
    EXPECT_EQ(test::queryNumber(archive(opening), "SELECT count(*) FROM MOV_MAG WHERE Progr_Mov_Mag = 99001"), 0);
}

}  // namespace
}  // namespace riapri
