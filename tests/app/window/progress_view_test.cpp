#include <string>
#include <vector>

#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/window/frm_riapri.h"
#include "app/window/twips.h"
#include "app/window/window_controls.h"
#include "installation/installation.h"
#include "support/fixed_clock.h"
#include "support/italian_figures.h"
#include "support/sqlite_inspect.h"
#include "support/temp_drive.h"
#include "support/test_years.h"
#include "window_test_support.h"

namespace riapri {
namespace {

using test::control;

// The bar and the company count as they stood at one moment.
struct BarState {
    bool visible;
    QString format;
    int value;
    int maximum;
    QString companies;
};

// A run of the real window over companies 1 and 3 with enough articles that the event list runs
// far past its height; the operator answers every box at once.
class ProgressView : public test::WithApplication {
protected:
    ProgressView() {
        // Every chance the run gives to look at the window is taken, however fast the machine.
        window.windowOperator().setEventInterval(std::chrono::milliseconds(0));
        window.show();
    }

    QListView& list() { return control<QListView>(window, "lstEventi"); }
    QProgressBar& bar() { return control<QProgressBar>(window, window::ProgressBarName); }
    QLabel& companies() { return control<QLabel>(window, window::CompanyCountName); }

    BarState barNow() {
        return {bar().isVisible(), bar().format(), bar().value(), bar().maximum(), companies().text()};
    }

    // Whether the newest entry of the list lies wholly inside what the list shows.
    bool newestInView() {
        const QAbstractItemModel& model = *list().model();
        if (model.rowCount() == 0) return true;
        const QRect newest = list().visualRect(model.index(model.rowCount() - 1, 0));
        return !newest.isEmpty() && list().viewport()->rect().contains(newest);
    }

    void run() { test::clickAndWait(window, "cmd"); }

    test::TempDrive drive;
    // Made before the window, which starts reading the installation as soon as it is made.
    installation::Installation made = [this] {
        installation::Options options;
        options.driveC = drive.root();
        options.companies = {1, 3};
        options.articles = 250;
        options.movements = 1000;
        return installation::makeInstallation(options);
    }();
    test::FixedClock clock{DateTime{test::TestYears.opening(), 3, 5, 10, 30, 15, false}};
    std::function<void(const std::string& text)> onMessage = [](const std::string&) {};
    FrmRiapri window{clock, test::TestYears, [this](const std::string& text, MessageStyle style, const std::string&) {
                         onMessage(text);
                         return style == MessageStyle::YesNoExclamation ? MessageAnswer::Yes : MessageAnswer::Ok;
                     }};
};

TEST_F(ProgressView, TheListFollowsTheNewestEntryUntilScrolledAwayAndAgainOnceBackAtTheEnd) {
    enum class Phase { Following, Away, Back } phase = Phase::Following;
    int following = 0, away = 0, back = 0;
    int rowsWhenLeft = 0;
    QTimer meddler;
    meddler.setInterval(0);
    // Fires whenever the run lets the window process its events, after the window has put up
    // what the run reported.
    QObject::connect(&meddler, &QTimer::timeout, [&] {
        if (!window.runInProgress()) return;
        QScrollBar& scroll = *list().verticalScrollBar();
        switch (phase) {
            case Phase::Following:
                EXPECT_TRUE(newestInView()) << "row " << list().model()->rowCount();
                if (++following >= 2 && scroll.maximum() > 0) {
                    // The operator scrolls up to read an earlier entry.
                    scroll.setValue(0);
                    rowsWhenLeft = list().model()->rowCount();
                    phase = Phase::Away;
                }
                break;
            case Phase::Away:
                if (list().model()->rowCount() == rowsWhenLeft) break;
                EXPECT_EQ(scroll.value(), 0) << "the list moved away from where the operator put it";
                EXPECT_FALSE(newestInView());
                if (++away == 2) {
                    // Back at the end, as the End key takes it.
                    list().scrollToBottom();
                    phase = Phase::Back;
                }
                break;
            case Phase::Back:
                ++back;
                EXPECT_TRUE(newestInView()) << "row " << list().model()->rowCount();
                break;
        }
    });
    meddler.start();
    run();
    meddler.stop();

    ASSERT_EQ(phase, Phase::Back) << following << " " << away << ": the run gave too few chances to look";
    ASSERT_GT(back, 0);
    // Over: the outcome and the entry after it, which names the run's report, are in view.
    const QAbstractItemModel& model = *list().model();
    const QModelIndex outcome = model.index(model.rowCount() - 2, 0);
    EXPECT_EQ(outcome.data().toString(), QStringLiteral("riapertura archivi conclusa con successo!"));
    EXPECT_TRUE(list().viewport()->rect().contains(list().visualRect(outcome)));
    EXPECT_TRUE(newestInView());
}

TEST_F(ProgressView, TheOutcomeIsInViewAtTheEndEvenAfterTheOperatorScrolledAway) {
    bool scrolled = false;
    QTimer meddler;
    meddler.setInterval(0);
    QObject::connect(&meddler, &QTimer::timeout, [&] {
        if (!window.runInProgress() || list().verticalScrollBar()->maximum() == 0) return;
        list().verticalScrollBar()->setValue(0);
        scrolled = true;
    });
    meddler.start();
    run();
    meddler.stop();
    ASSERT_TRUE(scrolled);
    EXPECT_TRUE(newestInView());
}

TEST_F(ProgressView, TheBarCountsEachCompanysArticlesAndTheCompaniesTreated) {
    // Company 3 gets fewer articles, so that the bar's range tells the companies apart.
    test::execute(made.archives[1],
                  "DELETE FROM ANAG_ART WHERE rowid IN (SELECT rowid FROM ANAG_ART ORDER BY rowid DESC LIMIT 30)");
    const int articles1 = static_cast<int>(test::queryNumber(made.archives[0], "SELECT count(*) FROM ANAG_ART"));
    const int articles3 = static_cast<int>(test::queryNumber(made.archives[1], "SELECT count(*) FROM ANAG_ART"));
    ASSERT_NE(articles1, articles3) << "the companies must differ for the test to tell them apart";
    std::vector<BarState> atMessages;
    onMessage = [&](const std::string&) { atMessages.push_back(barNow()); };
    // Figures seen whenever the run lets the window process its events during the per-article steps.
    std::vector<BarState> duringArticles;
    QTimer meddler;
    meddler.setInterval(0);
    QObject::connect(&meddler, &QTimer::timeout, [&] {
        if (window.runInProgress() && bar().isVisible() && !bar().format().startsWith(QStringLiteral("copia"))) {
            duringArticles.push_back(barNow());
        }
    });
    meddler.start();
    EXPECT_FALSE(bar().isVisible());
    EXPECT_FALSE(companies().isVisible());
    run();
    meddler.stop();

    // Confirmation, a message per company, the closing message.
    ASSERT_EQ(atMessages.size(), 4U);
    EXPECT_FALSE(atMessages[0].visible) << "no run is going before the confirmation";
    // Each company's message comes after its opening-year recomputation: all of its articles done.
    EXPECT_TRUE(atMessages[1].visible);
    EXPECT_EQ(atMessages[1].maximum, articles1);
    EXPECT_EQ(atMessages[1].value, articles1);
    EXPECT_EQ(atMessages[1].companies, QStringLiteral("Aziende 1 di 2"));
    EXPECT_EQ(atMessages[2].maximum, articles3);
    EXPECT_EQ(atMessages[2].value, articles3);
    EXPECT_EQ(atMessages[2].companies, QStringLiteral("Aziende 2 di 2"));
    EXPECT_EQ(atMessages[3].companies, QStringLiteral("Aziende 2 di 2"));

    ASSERT_FALSE(duringArticles.empty()) << "the run never let the window look during the articles";
    for (const BarState& seen : duringArticles) {
        EXPECT_TRUE(seen.maximum == articles1 || seen.maximum == articles3) << seen.maximum;
        EXPECT_GE(seen.value, 0);
        EXPECT_LE(seen.value, seen.maximum);
        // The count written as every figure the operator reads.
        EXPECT_EQ(seen.format.toStdString(), test::italian(seen.value) + " di " + test::italian(seen.maximum));
    }

    // No run, no bar.
    EXPECT_FALSE(bar().isVisible());
    EXPECT_FALSE(companies().isVisible());
}

TEST_F(ProgressView, TheBarAndTheCountTakeFreeSpaceOnly) {
    const QRect added[] = {bar().geometry(), companies().geometry()};
    for (QWidget* other : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other == &bar() || other == &companies() || other->objectName() == QStringLiteral("chklog")) continue;
        for (const QRect& place : added) {
            EXPECT_FALSE(place.intersects(other->geometry())) << other->objectName().toStdString();
        }
    }
    EXPECT_TRUE(window.rect().contains(bar().geometry()));
    EXPECT_TRUE(window.rect().contains(companies().geometry()));
}

TEST_F(ProgressView, APictureOfTheWindowInTheMiddleOfARun) {
    bool taken = false;
    onMessage = [&](const std::string& text) {
        // At the first company's message: the list full of entries, the bar and the count shown.
        if (taken || text.find("Riapertura nuovo esercizio") == std::string::npos) return;
        taken = window.grab().save(QStringLiteral(RIAPRI_SCREENSHOT_DURING_RUN));
    };
    run();
    EXPECT_TRUE(taken);
}

}  // namespace
}  // namespace riapri
