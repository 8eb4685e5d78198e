/*
 * Checks the console operator, which writes progress and messages to a stream as single lines
 * starting with "progress: " or "message: ". A clock function passed to the constructor lets the
 * tests step time by hand. They show that byte progress is printed at most once a second and
 * article progress not at all. Held progress texts go out in batches a tenth of a second apart,
 * all together before a message box and on release. Line breaks inside a text are replaced so that
 * each text stays on one line.
 */
#include "app/console/console_operator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

namespace riapri {
namespace {

using namespace std::chrono_literals;

// Splits on newlines; a last line without one is kept, and a trailing newline adds no empty line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

TEST(ConsoleOperator, TheCopysFiguresComeAtMostOnceASecond) {
    std::ostringstream out;
    std::chrono::steady_clock::time_point now{};
    // The clock reads the local now by reference, so assigning to now moves the operator's time.
    ConsoleOperator console(out, [&now] { return now; });

    // The copy reports at these moments after its start, with these bytes of 1,000 copied.
    const struct {
        std::chrono::milliseconds at;
        std::uint64_t copied;
    } reports[] = {{0ms, 0}, {400ms, 100}, {999ms, 200}, {1000ms, 300}, {1500ms, 400}, {2100ms, 1000}};
    for (const auto& report : reports) {
        now = std::chrono::steady_clock::time_point{} + report.at;
        console.showProgress(ProgressUnit::Bytes, report.copied, 1000);
        // The per-article figures are not printed: each article has its own progress line.
        console.showProgress(ProgressUnit::Articles, 5, 10);
    }

    // The percentage is whole: 300 bytes of 1000 give 30%.
    EXPECT_EQ(lines(out.str()), (std::vector<std::string>{
                                    "progress: copia di salvataggio: 0% (0 di 1000 byte)",
                                    "progress: copia di salvataggio: 30% (300 di 1000 byte)",
                                    "progress: copia di salvataggio: 100% (1000 di 1000 byte)",
                                }));
}

// What a reader of the console sees: the bytes written up to the last flush.
class FlushedBuffer : public std::stringbuf {
public:
    std::string flushed;

protected:
    // Called on flush; it copies everything written so far, so flushed trails str() until the next
    // flush.
    int sync() override {
        flushed = str();
        return 0;
    }
};

TEST(ConsoleOperator, HeldProgressIsFlushedInBatchesAndAllOfItOnRelease) {
    FlushedBuffer buffer;
    std::ostream out(&buffer);
    std::chrono::steady_clock::time_point now{};
    ConsoleOperator console(out, [&now] { return now; });
    std::vector<std::string> expected;
    const auto show = [&](const std::string& text) {
        console.showProgressText(text);
        expected.push_back("progress: " + text);
    };

    show("BEFORE");
    EXPECT_EQ(lines(buffer.flushed), expected) << "a text outside a burst is flushed at once";
    console.holdProgress(true);
    show("A1");
    // A2 comes 99 ms after A1, still inside the tenth of a second, so only BEFORE has been
    // flushed.
    now += 99ms;
    show("A2");
    EXPECT_EQ(lines(buffer.flushed).size(), 1U) << "held texts wait for a tenth of a second";
    // At exactly 100 ms, showing A3 flushes A1, A2 and A3 together.
    now += 1ms;
    show("A3");
    EXPECT_EQ(lines(buffer.flushed), expected);
    show("A4");
    // A4 came with no time passed since the last batch, so it was held; the message box flushes it
    // ahead of the message.
    console.messageBox("Nessun Movimento trovato!", MessageStyle::OkExclamation, "");
    expected.push_back("message: Nessun Movimento trovato!");
    EXPECT_EQ(lines(buffer.flushed), expected) << "a message box is never held";
    show("A5");
    // A5 was held too, with no time passed, and comes out only at the release.
    console.holdProgress(false);
    EXPECT_EQ(lines(buffer.flushed), expected) << "the release shows every text kept";
    show("AFTER");
    EXPECT_EQ(lines(buffer.flushed), expected);
}

TEST(ConsoleOperator, EveryTextIsOneLine) {
    std::ostringstream out;
    ConsoleOperator console(out);
    // Contains \r\n, \n and \r alone; the expected line has each of them as a single space.
    console.showProgressText("Ripristino in corso articolo: A1 - VITE\r\nDA 8\nMM\rLUNGA");
    // The title argument "Terval" does not appear in the printed line.
    console.messageBox("Riapertura nuovo esercizio per L'azienda: Rossi\nS.r.l. eseguita", MessageStyle::OkInformation,
                       "Terval");
    EXPECT_EQ(lines(out.str()), (std::vector<std::string>{
                                    "progress: Ripristino in corso articolo: A1 - VITE DA 8 MM LUNGA",
                                    "message: Riapertura nuovo esercizio per L'azienda: Rossi S.r.l. eseguita",
                                }));
}

}  // namespace
}  // namespace riapri
