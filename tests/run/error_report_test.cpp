/*
 * reportError shows one Ok box with an empty title for each error, worded "Error N (description)
 * in procedure P of Form frmRiapri".
 */
#include "run/error_report.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "run/run_context.h"
#include "support/fixed_clock.h"
#include "support/scripted_operator.h"
#include "support/test_years.h"

namespace riapri {
namespace {

TEST(ErrorReport, NamesNumberDescriptionAndProcedureInAPlainBox) {
    test::ScriptedOperator ui;
    test::FixedClock clock;
    RunContext ctx(ui, clock, test::TestYears);

    reportError(ctx, "COPIO_CARTELLA", Error(76, "Path not found"));
    reportError(ctx, "INIZIALIZZAZIONE_FILE", Error(-2147217865, "no table"));
    // A std::runtime_error carries no number, so its report uses -2147467259 with what() as the
    // description.
    reportError(ctx, "CREO_NUOVO_ANNO", std::runtime_error("disk exploded"));

    ASSERT_EQ(ui.messages.size(), 3U);
    EXPECT_EQ(ui.messages[0].text, "Error 76 (Path not found) in procedure COPIO_CARTELLA of Form frmRiapri");
    EXPECT_EQ(ui.messages[1].text, "Error -2147217865 (no table) in procedure INIZIALIZZAZIONE_FILE of Form frmRiapri");
    EXPECT_EQ(ui.messages[2].text, "Error -2147467259 (disk exploded) in procedure CREO_NUOVO_ANNO of Form frmRiapri");
    for (const auto& message : ui.messages) {
        EXPECT_EQ(message.style, MessageStyle::Ok);
        EXPECT_EQ(message.title, "");
    }
}

}  // namespace
}  // namespace riapri
