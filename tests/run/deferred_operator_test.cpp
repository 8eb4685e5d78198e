#include "run/deferred_operator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "run/run_context.h"
#include "support/file_bytes.h"
#include "support/fixed_clock.h"
#include "support/scripted_operator.h"
#include "support/temp_drive.h"
#include "support/test_years.h"

namespace riapri {
namespace {

// What a company's work tells, in the forms the steps use.
void tellAsAStepWould(RunContext& ctx) {
    ctx.setProgressText("RIPRISTINO MAGAZZINO AZIENDA N. 3 IN CORSO...");
    ctx.ui.notify({RunEvent::Kind::CompanyNamed, 3, "Società Èrre"});
    ctx.ui.setPointer(Pointer::Busy);
    {
        ProgressBurst burst(ctx);
        for (int i = 1; i <= 3; ++i) {
            ctx.setProgressText("Ripristino in corso articolo: ART'" + std::to_string(i) + " - PERCHÉ");
            ctx.ui.showProgress(ProgressUnit::Articles, static_cast<std::uint64_t>(i), 3);
        }
        burst.finish();
    }
    ctx.addEvent("una voce com'è");
    ctx.ui.showCompanies(1, 2);
    ctx.ui.messageBox("Riapertura nuovo esercizio per L'azienda: Società Èrre eseguita", MessageStyle::OkInformation,
                      "Terval");
    ctx.ui.setPointer(Pointer::Default);
    ctx.ui.requestClose();
}

class DeferredOperatorTest : public testing::Test {
protected:
    // A run's context with its log open in `folder` of the drive.
    std::unique_ptr<RunContext> runContext(test::ScriptedOperator& ui, const std::string& folder) {
        std::filesystem::create_directories(drive.host(folder));
        auto ctx = std::make_unique<RunContext>(ui, clock, test::TestYears);
        RunOptions options;
        options.log = true;
        ctx->beginRun(options);
        ctx->openLog("C:\\" + folder + "\\log.txt");
        return ctx;
    }
    static std::vector<std::string> withoutYields(std::vector<std::string> calls) {
        calls.erase(std::remove(calls.begin(), calls.end(), "yield"), calls.end());
        return calls;
    }

    test::TempDrive drive;
    test::FixedClock clock;
};

// Work on another thread told through a deferred operator reaches the run's operator and log exactly as
// if the run's own thread had told it: the same calls in the same order, the same figures and
// events, the same log bytes.
TEST_F(DeferredOperatorTest, WorkPassedOnTellsAsIfToldOnTheRunsThread) {
    test::ScriptedOperator toldHere;
    const auto here = runContext(toldHere, "here");
    tellAsAStepWould(*here);

    test::ScriptedOperator passedOn;
    const auto run = runContext(passedOn, "passed");
    DeferredOperator deferred;
    RunContext work(*run, deferred);
    std::thread worker([&] {
        tellAsAStepWould(work);
        deferred.close();
    });
    deferred.passOn(*run);
    worker.join();

    EXPECT_EQ(withoutYields(passedOn.calls), withoutYields(toldHere.calls));
    EXPECT_EQ(passedOn.progressTexts, toldHere.progressTexts);
    EXPECT_EQ(passedOn.events, toldHere.events);
    ASSERT_EQ(passedOn.figures.size(), toldHere.figures.size());
    EXPECT_EQ(passedOn.figures.back().done, 3U);
    ASSERT_EQ(passedOn.messages.size(), 1U);
    EXPECT_EQ(passedOn.messages[0].style, MessageStyle::OkInformation);
    EXPECT_EQ(passedOn.messages[0].title, "Terval");
    EXPECT_EQ(passedOn.notified.at(0).text, "Società Èrre");
    EXPECT_TRUE(passedOn.closeRequested);
    EXPECT_EQ(test::fileBytes(drive.host("passed/log.txt")), test::fileBytes(drive.host("here/log.txt")));
    EXPECT_NE(test::fileBytes(drive.host("passed/log.txt")).find("perch\xE9"), std::string::npos)
        << "the per-article lines reach the log";
}

// The work asks nothing: a box is answered at once (a question No), and what is told after the
// telling was discarded never reaches the run.
TEST_F(DeferredOperatorTest, BoxesAreAnsweredAtOnceAndADiscardedTellingIsNotPassedOn) {
    test::ScriptedOperator ui;
    const auto run = runContext(ui, "run");
    DeferredOperator deferred;
    RunContext work(*run, deferred);
    EXPECT_EQ(work.ui.messageBox("Continuare?", MessageStyle::YesNoExclamation, ""), MessageAnswer::No);
    EXPECT_EQ(work.ui.messageBox("Fatto", MessageStyle::OkExclamation, ""), MessageAnswer::Ok);
    deferred.discard();
    work.setProgressText("MAI VISTO");
    deferred.close();
    deferred.passOn(*run);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.progressTexts.empty());
}

}  // namespace
}  // namespace riapri
