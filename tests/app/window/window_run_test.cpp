#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

#include "app/window/frm_riapri.h"
#include "installation/installation.h"
#include "platform/db/ado_enums.h"
#include "platform/text/vb_text.h"
#include "run/layout.h"
#include "support/fixed_clock.h"
#include "support/temp_drive.h"
#include "support/test_years.h"
#include "window_test_support.h"

namespace riapri {
namespace {

using test::control;

struct Shown {
    std::string text;
    MessageStyle style;
    std::string title;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& shown) {
    return out << shown.text << " [" << static_cast<int>(shown.style) << "] " << shown.title;
}

constexpr const char* Article = "<article>";
constexpr const char* ArticlePrefix = "ripristino in corso articolo: ";

// A run of the real window over a generated installation of companies 1 and 3, on 5 March of
// the opening year; the operator answers Yes to the confirmation and OK to everything else.
class WindowRun : public test::WithApplication {
protected:
    WindowRun() { window.show(); }

    void run() { test::clickAndWait(window, "cmd"); }

    std::vector<std::string> events() {
        std::vector<std::string> entries;
        const QAbstractItemModel& list = *control<QListView>(window, "lstEventi").model();
        for (int i = 0; i < list.rowCount(); ++i) entries.push_back(list.index(i, 0).data().toString().toStdString());
        return entries;
    }

    std::filesystem::path logFile() const {
        return made.dataFolder / "Tmp" / ("log_Riapertura_" + std::to_string(test::TestYears.opening()) + ".txt");
    }

    test::TempDrive drive;
    // Made before the window, which starts reading the installation as soon as it is made.
    installation::Installation made = test::smallestInstallation(drive, {1, 3});
    test::FixedClock clock{DateTime{test::TestYears.opening(), 3, 5, 10, 30, 15, false}};
    std::vector<Shown> shown;
    // The overriding pointer shape while each box was up; -1 for none.
    std::vector<int> pointerWhileShown;
    FrmRiapri window{clock, test::TestYears,
                     [this](const std::string& text, MessageStyle style, const std::string& title) {
                         shown.push_back({text, style, title});
                         const QCursor* pointer = QGuiApplication::overrideCursor();
                         pointerWhileShown.push_back(pointer ? static_cast<int>(pointer->shape()) : -1);
                         return style == MessageStyle::YesNoExclamation ? MessageAnswer::Yes : MessageAnswer::Ok;
                     }};
};

std::vector<std::string> expectedEvents() {
    std::vector<std::string> expected{"backup di sicurezza degli archivi in corso...", "",
                                      "creazione nuovi archivi in corso...", ""};
    const auto articles = [&expected] { expected.insert(expected.end(), installation::MinimumArticles, Article); };
    for (int n : {1, 3}) {
        expected.push_back("ripristino magazzino azienda n. " + std::to_string(n) + " in corso...");
        articles();
        expected.push_back("sto inizializzando il nuovo archivio...");
        expected.push_back("sto resettando i progressivi...");
        expected.push_back("sto creando i movimenti di magazzino nel nuovo db");
        articles();
        expected.push_back("riapertura magazzino  completata!");
    }
    expected.push_back("riapertura archivi conclusa con successo!");
    return expected;
}

TEST_F(WindowRun, ARunAsksOnceReportsEveryStepInOrderAndNamesEachCompany) {
    run();

    // The event list: every progress text lowered, in the order set, then one entry naming the
    // run's report, which lies beside the log.
    std::vector<std::string> entries = events();
    ASSERT_FALSE(entries.empty());
    const std::string reportEntry = entries.back();
    entries.pop_back();
    ASSERT_TRUE(reportEntry.starts_with("riepilogo della riapertura: C:\\")) << reportEntry;
    EXPECT_TRUE(
        std::filesystem::is_regular_file(logFile().parent_path() / reportEntry.substr(reportEntry.rfind('\\') + 1)))
        << reportEntry;
    std::vector<std::string> steps;
    for (const std::string& entry : entries) {
        EXPECT_EQ(entry, QString::fromStdString(entry).toLower().toStdString());
        steps.push_back(entry.starts_with(ArticlePrefix) ? Article : entry);
    }
    EXPECT_EQ(steps, expectedEvents());
    EXPECT_NE(std::find_if(entries.begin(), entries.end(),
                           [](const std::string& entry) {
                               return entry.starts_with("ripristino in corso articolo: art'0003 - ");
                           }),
              entries.end());

    // The log holds the same lines, quoted, in the same order, in the ANSI code page.
    std::ifstream log(logFile(), std::ios::binary);
    ASSERT_TRUE(log) << logFile();
    // The run's part begins with the day and time it started; every message box's text is there
    // too, on one line, in its place among the progress texts.
    std::string expectedLog = "\"riapertura archivi avviata il 05/03/" + std::to_string(test::TestYears.opening()) +
                              " alle ore 10:30:15\"\r\n"
                              "\"Prima di continuare è preferibile scollegare tutti gli utenti Continuare?\"\r\n";
    const std::vector<std::string> companyMessages{
        "Riapertura nuovo esercizio per L'azienda: Ferramenta Rossi S.r.l. eseguita",
        "Riapertura nuovo esercizio per L'azienda: Bianchi & Figli S.p.A. eseguita"};
    std::size_t companiesDone = 0;
    for (const std::string& entry : entries) {
        expectedLog += '"' + entry + "\"\r\n";
        if (entry == "riapertura magazzino  completata!")
            expectedLog += '"' + companyMessages.at(companiesDone++) + "\"\r\n";
    }
    // The entry naming the report is in the log as well, like every entry of the event list.
    expectedLog += '"' + reportEntry + "\"\r\n";
    expectedLog += "\"APERTURA NUOVO ESERCIZIO ESEGUITA CORRETTAMENTE\"\r\n";
    std::ostringstream logged;
    logged << log.rdbuf();
    EXPECT_EQ(logged.str(), text::toWindows1252(expectedLog));

    EXPECT_EQ(shown,
              (std::vector<Shown>{
                  {"Prima di continuare è preferibile scollegare tutti gli utenti\r\nContinuare?",
                   MessageStyle::YesNoExclamation, "Terval"},
                  {"Riapertura nuovo esercizio per L'azienda: Ferramenta Rossi S.r.l. eseguita",
                   MessageStyle::OkInformation, "Terval"},
                  {"Riapertura nuovo esercizio per L'azienda: Bianchi & Figli S.p.A. eseguita",
                   MessageStyle::OkInformation, "Terval"},
                  {"APERTURA NUOVO ESERCIZIO ESEGUITA CORRETTAMENTE", MessageStyle::OkInformation, "Terval 2005"},
              }));

    // The controls as the run leaves them.
    EXPECT_EQ(control<QLabel>(window, "lblArt").text(), QStringLiteral("RIAPERTURA ARCHIVI CONCLUSA CON SUCCESSO!"));
    EXPECT_EQ(control<QLabel>(window, "lblAzienda").text(), QStringLiteral("Bianchi & Figli S.p.A."));
    EXPECT_EQ(control<QLabel>(window, "lblAziendaLavorata").text(), QStringLiteral("3"));
    EXPECT_EQ(control<QLabel>(window, "lblNumAzienda").text(), QStringLiteral("2"));
    for (const char* mark : {"chkCopia", "chkRipristinoMagazzino", "chkInizializzazione", "chkCreazioneMagazzino"}) {
        EXPECT_TRUE(control<QCheckBox>(window, mark).isChecked()) << mark;
    }
    EXPECT_FALSE(control<QCheckBox>(window, "chkCreazioneMovimContabili").isChecked());
    EXPECT_TRUE(control<QPushButton>(window, "cmd").isEnabled());
    EXPECT_TRUE(control<QPushButton>(window, "cmdChiudi").isEnabled());
    EXPECT_TRUE(control<QLineEdit>(window, "txtDbOld").isReadOnly());
    EXPECT_TRUE(control<QLineEdit>(window, "txtDbNew").isReadOnly());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(made.dataFolder / "esercizi" / "Azienda_3" /
                                        std::to_string(test::TestYears.opening()) / "dati.mdb"));

    // For people to look at: the window as the operator sees it when the run is over.
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(QStringLiteral(RIAPRI_SCREENSHOT)));
}

TEST_F(WindowRun, AFailedSafetyCopyIsReportedUnderTheArrowAndLeavesNoHourglass) {
    // A plain file where the safety copy's folder should go: the copy cannot be made.
    std::ofstream(made.root / layout::safetyCopyFolderName(clock.now())) << "in the way";

    run();

    ASSERT_EQ(shown.size(), 2U);
    EXPECT_EQ(shown[1].style, MessageStyle::Ok);
    EXPECT_NE(shown[1].text.find("COPIO_CARTELLA"), std::string::npos) << shown[1];
    // The copy keeps its hourglass when it fails, but the operator answers the box with the arrow.
    EXPECT_EQ(pointerWhileShown, (std::vector<int>{-1, Qt::ArrowCursor}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the window idles under the hourglass";
    EXPECT_TRUE(control<QPushButton>(window, "cmdChiudi").isEnabled());
    EXPECT_FALSE(std::filesystem::exists(made.dataFolder / "esercizi" / "Azienda_1" /
                                         std::to_string(test::TestYears.opening())));
}

// The run works on a thread of its own: the window's event loop keeps turning throughout, the run
// button stays off (so no click is taken and dropped), and a close request waits for the run.
TEST_F(WindowRun, TheWindowStaysLiveWithItsButtonOffAndACloseWaitsForTheRun) {
    auto& cmd = control<QPushButton>(window, "cmd");
    window.windowOperator().setEventInterval(std::chrono::milliseconds(0));
    int turnsDuringRun = 0;
    int clicksTakenWhileEnabled = 0;
    bool closeAsked = false;
    bool visibleAfterCloseRequest = false;
    // Fires at every turn of the window's event loop.
    QTimer meddler;
    meddler.setInterval(0);
    QObject::connect(&meddler, &QTimer::timeout, [&] {
        if (!window.runInProgress()) return;
        ++turnsDuringRun;
        if (cmd.isEnabled()) ++clicksTakenWhileEnabled;
        QTest::mouseClick(&cmd, Qt::LeftButton);
        if (!closeAsked) {
            closeAsked = true;
            window.close();
            visibleAfterCloseRequest = window.isVisible();
        }
    });
    meddler.start();
    run();
    meddler.stop();

    ASSERT_TRUE(closeAsked);
    ASSERT_GT(turnsDuringRun, 1) << "the window's event loop never turned during the run";
    EXPECT_EQ(clicksTakenWhileEnabled, 0) << "the run button came on during the run";
    EXPECT_TRUE(visibleAfterCloseRequest);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const Shown& s) { return s.style == MessageStyle::YesNoExclamation; }),
              1);
    EXPECT_EQ(shown.back().text, "APERTURA NUOVO ESERCIZIO ESEGUITA CORRETTAMENTE");
    // The held close came after the run.
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace riapri
