/*
 * Drives the window through the Operator that a run uses, window.context().ui, and through
 * windowOperator(). Progress texts reach lblArt and, by setProgressText, go lowercased into
 * lstEventi; bursts held with holdProgress() reach the label at yield() and at release. Entries
 * held back by a slow list still appear, appending keeps the selection, the scroll and the focus
 * as they were, each RunEvent sets its controls, and chosenOptions() reads the source list and two
 * checkboxes. The busy pointer is never stacked, goes with its window and gives way to the arrow
 * while a box waits; a scripted answerer takes the boxes. Each change is followed by
 * test::delivered() before its control is looked at.
 */
#include <ostream>
#include <tuple>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/window/event_list.h"
#include "app/window/frm_riapri.h"
#include "platform/error.h"
#include "support/fixed_clock.h"
#include "support/test_years.h"
#include "window_test_support.h"

namespace riapri {
namespace {

using test::control;

// The run's view of the window, acting on the real controls.
class WindowOperatorTest : public test::WithApplication {
protected:
    test::FixedClock clock;
    FrmRiapri window{clock, test::TestYears};
    // Declared after window, so it is bound only once the window exists, as members are built in
    // order.
    Operator& ui = window.context().ui;
};

TEST_F(WindowOperatorTest, TheProgressTextReachesTheLabelAsSetAndTheListLowered) {
    // No run has opened the log file here.
    window.context().options.log = false;
    // Each call writes one row to the list, lowercased, accented capitals too; the label ends
    // empty because the last text was "".
    window.context().setProgressText("RIAPERTURA ARCHIVI CONCLUSA CON SUCCESSO!");
    window.context().setProgressText("Ripristino in corso articolo: À1 - ÈCLAIR ÒRO");
    window.context().setProgressText("");
    test::delivered();
    EXPECT_EQ(control<QLabel>(window, "lblArt").text(), QString());
    // The list is shown at its own turn, so pending events run before the rows are counted.
    QApplication::processEvents();
    const QAbstractItemModel& list = *control<QListView>(window, "lstEventi").model();
    ASSERT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.index(0, 0).data().toString(), QStringLiteral("riapertura archivi conclusa con successo!"));
    EXPECT_EQ(list.index(1, 0).data().toString(), QString::fromUtf8("ripristino in corso articolo: à1 - èclair òro"));
    EXPECT_EQ(list.index(2, 0).data().toString(), QString());

    // showProgressText is checked on the label alone.
    ui.showProgressText("STO RESETTANDO I PROGRESSIVI...");
    test::delivered();
    EXPECT_EQ(control<QLabel>(window, "lblArt").text(), QStringLiteral("STO RESETTANDO I PROGRESSIVI..."));
}

// Within a burst of per-article texts the label takes the text in force when the window looks,
// and the last one when the burst ends.
TEST_F(WindowOperatorTest, AHeldLabelShowsTheLatestTextAtEachLookAndAtTheRelease) {
    auto& label = control<QLabel>(window, "lblArt");
    // With the interval at zero, the yield below sends the held text at its first call.
    window.windowOperator().setEventInterval(std::chrono::milliseconds(0));
    ui.showProgressText("PRIMA");
    ui.holdProgress(true);
    ui.showProgressText("Ripristino in corso articolo: A1");
    ui.showProgressText("Ripristino in corso articolo: A2");
    test::delivered();
    // While held, texts wait for a yield and do not reach the label.
    EXPECT_EQ(label.text(), QStringLiteral("PRIMA")) << "a burst's text was sent before the window's look";
    ui.yield();
    test::delivered();
    // Only the latest held text, A2, is sent; A1 is passed over.
    EXPECT_EQ(label.text(), QStringLiteral("Ripristino in corso articolo: A2"));
    ui.showProgressText("Ripristino in corso articolo: A3");
    ui.holdProgress(false);
    test::delivered();
    // Releasing the hold sends A3 without any further yield.
    EXPECT_EQ(label.text(), QStringLiteral("Ripristino in corso articolo: A3"));
    ui.showProgressText("DOPO");
    test::delivered();
    EXPECT_EQ(label.text(), QStringLiteral("DOPO"));
}

// The list shows new entries no sooner than its last showing allows; entries held back that way
// still appear on their own, with no later entry or run step to bring them.
TEST_F(WindowOperatorTest, EntriesHeldBackByALongListStillAppear) {
    window.show();
    auto& list = control<window::EventList>(window, "lstEventi");
    // Every showing holds the next one back, as the showings of a very long list do.
    list.setHoldingFrom(std::chrono::microseconds(0));
    for (int i = 0; i < 20000; ++i) ui.appendEvent("riga " + std::to_string(i));
    test::delivered();
    // Shown at the list's next turn, or later when its last showing holds it back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.model()->rowCount() == 20000; }, 5000)) << list.model()->rowCount();
    // Each of the last three appends is followed by a single pass of events; the last one must
    // still appear within 5 seconds though nothing follows it.
    for (int i = 0; i < 3; ++i) {
        ui.appendEvent("ultima " + std::to_string(i));
        test::delivered();
        QApplication::processEvents();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.model()->rowCount() == 20003; }, 5000)) << list.model()->rowCount();
    EXPECT_EQ(list.model()->index(20002, 0).data().toString(), QStringLiteral("ultima 2"));
}

TEST_F(WindowOperatorTest, AppendingAnEventLeavesTheSelectionAndTheScrollAlone) {
    window.show();
    auto& list = control<QListView>(window, "lstEventi");
    for (int i = 0; i < 200; ++i) ui.appendEvent("riga " + std::to_string(i));
    test::delivered();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.model()->rowCount() == 200; }, 5000)) << list.model()->rowCount();
    // Row 40 current and the list scrolled to 30, both to be left alone by the later append.
    list.setCurrentIndex(list.model()->index(40, 0));
    list.verticalScrollBar()->setValue(30);
    const int scroll = list.verticalScrollBar()->value();
    ASSERT_GT(scroll, 0);

    ui.appendEvent("ultima");
    test::delivered();
    // A busy machine may have made the last showing slow enough to hold this one back a while.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.model()->rowCount() == 201; }, 5000)) << list.model()->rowCount();
    EXPECT_EQ(list.model()->index(200, 0).data().toString(), QStringLiteral("ultima"));
    // The current row, the single selected row and the scroll position are the ones set before the
    // append.
    EXPECT_EQ(list.currentIndex().row(), 40);
    const QModelIndexList selected = list.selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().data().toString(), QStringLiteral("riga 40"));
    EXPECT_EQ(list.verticalScrollBar()->value(), scroll);
}

TEST_F(WindowOperatorTest, EventsAppendedWhileTheListHasTheFocusSelectNothing) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto& list = control<QListView>(window, "lstEventi");
    list.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(list.hasFocus());
    ui.appendEvent("prima");
    ui.appendEvent("seconda");
    test::delivered();
    QApplication::processEvents();
    ASSERT_EQ(list.model()->rowCount(), 2);
    // Focus on the list does not make new rows current or selected.
    EXPECT_FALSE(list.currentIndex().isValid());
    EXPECT_TRUE(list.selectionModel()->selectedIndexes().isEmpty());
}

// What each event of a run does to the window, control by control.
TEST_F(WindowOperatorTest, EachEventReachesTheControlsThatShowIt) {
    auto& copy = control<QCheckBox>(window, "chkCopia");
    auto& recomputed = control<QCheckBox>(window, "chkRipristinoMagazzino");
    auto& purged = control<QCheckBox>(window, "chkInizializzazione");
    auto& carried = control<QCheckBox>(window, "chkCreazioneMagazzino");
    auto& accounting = control<QCheckBox>(window, "chkCreazioneMovimContabili");
    auto& run = control<QPushButton>(window, "cmd");
    auto& close = control<QPushButton>(window, "cmdChiudi");

    // Starting a run disables both buttons and makes the year boxes read-only.
    ui.notify({RunEvent::Kind::RunStarted});
    test::delivered();
    EXPECT_FALSE(run.isEnabled());
    EXPECT_FALSE(close.isEnabled());
    EXPECT_TRUE(control<QLineEdit>(window, "txtDbOld").isReadOnly());
    EXPECT_TRUE(control<QLineEdit>(window, "txtDbNew").isReadOnly());

    ui.notify({RunEvent::Kind::CompaniesFound, 3});
    test::delivered();
    EXPECT_EQ(control<QLabel>(window, "lblNumAzienda").text(), QStringLiteral("3"));
    ui.notify({RunEvent::Kind::SafetyCopyStarted});
    test::delivered();
    EXPECT_TRUE(copy.isChecked());

    // The four marks are ticked by hand so that CompanyStarted's clearing shows; the copy mark
    // stays, as it belongs to the whole run.
    for (QCheckBox* mark : {&recomputed, &purged, &carried, &accounting}) mark->setChecked(true);
    ui.notify({RunEvent::Kind::CompanyStarted, 7});
    test::delivered();
    EXPECT_EQ(control<QLabel>(window, "lblAziendaLavorata").text(), QStringLiteral("7"));
    for (QCheckBox* mark : {&recomputed, &purged, &carried, &accounting}) EXPECT_FALSE(mark->isChecked());
    EXPECT_TRUE(copy.isChecked());
    ui.notify({RunEvent::Kind::CompanyNamed, 7, "Rossi & Figli S.r.l."});
    test::delivered();
    EXPECT_EQ(control<QLabel>(window, "lblAzienda").text(), QStringLiteral("Rossi & Figli S.r.l."));

    ui.notify({RunEvent::Kind::StockRecomputed});
    test::delivered();
    EXPECT_TRUE(recomputed.isChecked());
    // The run button stays off until the operation is over: the window gives it back then.
    EXPECT_FALSE(run.isEnabled());
    ui.notify({RunEvent::Kind::OpeningArchivePurged});
    test::delivered();
    EXPECT_TRUE(purged.isChecked());
    ui.notify({RunEvent::Kind::OpeningMovementsWritten});
    test::delivered();
    EXPECT_TRUE(carried.isChecked());
    // The accounting mark stays clear because its event is not sent here.
    EXPECT_FALSE(accounting.isChecked());

    EXPECT_FALSE(close.isEnabled());
    ui.notify({RunEvent::Kind::RunOver});
    test::delivered();
    // RunOver gives back the close button; the run button is not checked here.
    EXPECT_TRUE(close.isEnabled());
}

struct OptionsCase {
    const char* name;
    // -1 leaves nothing selected in cmbSorgente, which chosenOptions() reads as Server.
    int sourceIndex;
    bool zeta;
    bool log;
    Source source;
};

// How the case is named wherever the test is listed or reported.
void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }

class ChosenOptions : public WindowOperatorTest, public testing::WithParamInterface<OptionsCase> {};

TEST_P(ChosenOptions, AreReadFromTheSourceListAndTheOptions) {
    const OptionsCase& c = GetParam();
    control<QComboBox>(window, "cmbSorgente").setCurrentIndex(c.sourceIndex);
    control<QCheckBox>(window, "chkZeta").setChecked(c.zeta);
    control<QCheckBox>(window, "chklog").setChecked(c.log);

    // Read from the controls as they are when called.
    const RunOptions chosen = window.windowOperator().chosenOptions();

    EXPECT_EQ(chosen.source, c.source);
    EXPECT_EQ(chosen.olderLayout, c.zeta);
    EXPECT_EQ(chosen.log, c.log);
}

// Nothing selected in the source list reads the root from the system database, as SERVER does.
INSTANTIATE_TEST_SUITE_P(Controls, ChosenOptions,
                         testing::Values(OptionsCase{"LocalWithLog", 0, false, true, Source::Local},
                                         OptionsCase{"LocalOlderLayoutNoLog", 0, true, false, Source::Local},
                                         OptionsCase{"Server", 1, false, true, Source::Server},
                                         OptionsCase{"NothingSelected", -1, false, true, Source::Server}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(WindowOperatorTest, TheHourglassIsNeverStacked) {
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Two Busy calls then one Default clear the override, so the pointer is set once and not
    // stacked; the second Default then changes nothing.
    ui.setPointer(Pointer::Busy);
    ui.setPointer(Pointer::Busy);
    test::delivered();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ui.setPointer(Pointer::Default);
    test::delivered();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ui.setPointer(Pointer::Default);
    test::delivered();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(WindowOperatorTest, AnHourglassLeftOnGoesWithTheWindow) {
    {
        FrmRiapri other(clock, test::TestYears);
        // The hourglass is left on, and it is gone once this window is destroyed at the end of the
        // block.
        other.context().ui.setPointer(Pointer::Busy);
        test::delivered();
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(WindowOperatorTest, AMessageBoxShowsTheArrowEvenWhileAStepKeepsTheHourglass) {
    // The pointer's shape while each box waits: none overridden, or the override's shape.
    std::vector<int> whileAsked;
    const auto shapeNow = [] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor ? static_cast<int>(cursor->shape()) : -1;
    };
    // The answerer records the pointer's shape at the moment each box is asked.
    FrmRiapri scripted(clock, test::TestYears, [&](const std::string&, MessageStyle, const std::string&) {
        whileAsked.push_back(shapeNow());
        return MessageAnswer::Ok;
    });
    Operator& scriptedUi = scripted.context().ui;

    scriptedUi.setPointer(Pointer::Busy);
    test::delivered();
    scriptedUi.messageBox("Error 75 (Path/File access error) in procedure COPIO_CARTELLA of Form frmRiapri",
                          MessageStyle::Ok, "");
    EXPECT_EQ(shapeNow(), Qt::WaitCursor) << "the step's hourglass comes back after the box";
    scriptedUi.setPointer(Pointer::Default);
    test::delivered();
    EXPECT_EQ(shapeNow(), -1);
    scriptedUi.messageBox("Continuare?", MessageStyle::YesNoExclamation, "Terval");
    EXPECT_EQ(shapeNow(), -1);

    // The first box saw the arrow though a step had set the hourglass, which came back after; the
    // second saw no override at all.
    EXPECT_EQ(whileAsked, (std::vector<int>{Qt::ArrowCursor, -1}));
}

// The operation never re-enters the window's event loop: a yield only sends what was told.
TEST_F(WindowOperatorTest, YieldRunsNoneOfTheWindowsEvents) {
    bool ran = false;
    // The zero timer is queued; yield() does not run it, processEvents() does, while the held text
    // still reaches the label.
    QTimer::singleShot(0, [&ran] { ran = true; });
    window.windowOperator().setEventInterval(std::chrono::milliseconds(0));
    ui.holdProgress(true);
    ui.showProgressText("Ripristino in corso articolo: A1");
    ui.yield();
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_EQ(control<QLabel>(window, "lblArt").text(), QStringLiteral("Ripristino in corso articolo: A1"));
}

TEST_F(WindowOperatorTest, MessageBoxesGoToTheAnswererWhenThereIsOne) {
    using Asked = std::tuple<std::string, MessageStyle, std::string>;
    // The scripted answerer records each box and returns No to a Yes/No box and Ok to the others.
    std::vector<Asked> asked;
    FrmRiapri scripted(clock, test::TestYears,
                       [&asked](const std::string& text, MessageStyle style, const std::string& title) {
                           asked.emplace_back(text, style, title);
                           return style == MessageStyle::YesNoExclamation ? MessageAnswer::No : MessageAnswer::Ok;
                       });
    Operator& scriptedUi = scripted.context().ui;
    EXPECT_EQ(scriptedUi.messageBox("Continuare?", MessageStyle::YesNoExclamation, "Terval"), MessageAnswer::No);
    EXPECT_EQ(scriptedUi.messageBox("Nessun Movimento trovato!", MessageStyle::OkExclamation, ""), MessageAnswer::Ok);
    EXPECT_EQ(asked, (std::vector<Asked>{{"Continuare?", MessageStyle::YesNoExclamation, "Terval"},
                                         {"Nessun Movimento trovato!", MessageStyle::OkExclamation, ""}}));
}

}  // namespace
}  // namespace riapri
