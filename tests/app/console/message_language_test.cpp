// The program's own English console messages follow the operator's language the way every program
// of the system does (gettext; the Italian catalogue under an Italian locale, English otherwise),
// while the suite's Italian texts, the summary lines and the exit statuses stay the same in every
// language, since scripts read them. The program itself as a process, each run on an installation
// of its own so that every language meets the same files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "installation/installation.h"
#include "support/process_run.h"
#include "support/scratch_folder.h"
#include "support/test_years.h"

#ifdef RIAPRI_PROGRAM

namespace riapri::test {
namespace {

namespace stdfs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

struct Case {
    const char* name;
    std::string arguments;
    std::string today;           // RIAPRI_TODAY
    int status;                  // the same in every language
    std::string english;         // the program's own message as English says it; empty when it has none
    std::string italian;         // the same message as the Italian catalogue says it
    std::string sameEverywhere;  // a text of the suite or a summary line, in every language
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string inYear(int year, const char* day) { return std::to_string(year) + day; }

// The output without the lines that hold `piece` (all of it when `piece` is empty), the drive's
// folder written as <drive> and the second in a report's name as hhmmss: what does not depend on
// the language must then be the same text.
std::string besides(std::string output, const std::string& piece, const stdfs::path& drive) {
    for (std::size_t at = output.find(drive.string()); at != std::string::npos; at = output.find(drive.string(), at)) {
        output.replace(at, drive.string().size(), "<drive>");
    }
    output = std::regex_replace(output, std::regex(R"((riepilogo_[A-Za-z]+_\d{4}_\d{8}_)\d{6})"), "$1hhmmss");
    if (piece.empty()) return output;
    std::istringstream lines(output);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(piece) == std::string::npos) kept += line + "\n";
    }
    return kept;
}

class MessageLanguage : public testing::TestWithParam<Case> {
protected:
    // An Italian locale of the tests' own, made once in the build folder where the test can write
    // (no root, nothing generated on the machine): the definitions come with glibc's `locales`
    // package. Made aside and renamed into place, so that tests running at once never see half of it.
    static void SetUpTestSuite() {
        const stdfs::path made = stdfs::path(RIAPRI_TEST_LOCALES) / "it_IT.UTF-8";
        if (!stdfs::is_directory(made)) {
            stdfs::create_directories(made.parent_path());
            const ScratchFolder aside("making", made.parent_path());
            const Finished generated =
                runProcess("", "localedef", "-i it_IT -f UTF-8 '" + (aside.path() / "it_IT.UTF-8").string() + "'");
            std::error_code taken;  // by a test that made it at the same time
            if (generated.status == 0) stdfs::rename(aside.path() / "it_IT.UTF-8", made, taken);
            italianLocaleProblem = generated.out;
        }
        italianLocaleMade = stdfs::is_directory(made);
    }

    // The case's command under `language` (environment settings), on a fresh small installation.
    Finished run(const Case& c, const std::string& language, std::string& comparable, const std::string& piece) {
        ScratchFolder drive("riapri-drive");
        installation::Options options;
        options.driveC = drive.path();
        options.companies = {1};
        options.articles = 8;
        options.movements = 40;
        installation::makeInstallation(options);
        const std::string environment = language + " RIAPRI_DRIVE_C='" + drive.path().string() +
                                        "' RIAPRI_TODAY=" + c.today + " XDG_CONFIG_HOME='" + drive.path().string() +
                                        "'";
        Finished finished = runProcess(environment, RIAPRI_PROGRAM, c.arguments);
        comparable = besides(finished.out, piece, drive.path());
        return finished;
    }

    static bool italianLocaleMade;
    static std::string italianLocaleProblem;
};

bool MessageLanguage::italianLocaleMade = false;
std::string MessageLanguage::italianLocaleProblem;

TEST_P(MessageLanguage, OnlyTheProgramsOwnMessagesFollowTheLocale) {
    const Case& c = GetParam();
    std::string english;
    // The C locale is English whatever LANGUAGE asks, as gettext has it.
    const Finished inEnglish = run(c, "LC_ALL=C LANGUAGE=it", english, c.english);
    EXPECT_EQ(inEnglish.status, c.status) << inEnglish.out;
    if (!c.english.empty()) {
        EXPECT_THAT(inEnglish.out, HasSubstr(c.english));
        EXPECT_THAT(inEnglish.out, Not(HasSubstr(c.italian)));
    }
    if (!c.sameEverywhere.empty()) {
        EXPECT_THAT(inEnglish.out, HasSubstr(c.sameEverywhere));
    }

    std::vector<std::pair<const char*, std::string>> italianLanguages{
        {"LANGUAGE=it under C.UTF-8", "LC_ALL=C.UTF-8 LANGUAGE=it"}};
    if (italianLocaleMade) {
        italianLanguages.emplace_back("LANG=it_IT.UTF-8", "LC_ALL= LANGUAGE= LOCPATH='" +
                                                              std::string(RIAPRI_TEST_LOCALES) + "' LANG=it_IT.UTF-8");
    }
    for (const auto& [name, language] : italianLanguages) {
        SCOPED_TRACE(name);
        std::string italian;
        const Finished inItalian = run(c, language, italian, c.italian);
        EXPECT_EQ(inItalian.status, c.status) << inItalian.out;
        if (!c.english.empty()) {
            EXPECT_THAT(inItalian.out, HasSubstr(c.italian));
            EXPECT_THAT(inItalian.out, Not(HasSubstr(c.english)));
        }
        if (!c.sameEverywhere.empty()) {
            EXPECT_THAT(inItalian.out, HasSubstr(c.sameEverywhere));
        }
        EXPECT_EQ(italian, english);
    }
    if (!italianLocaleMade) {
        GTEST_SKIP() << "checked under LANGUAGE=it only: no Italian locale could be made here (the package locales "
                        "holds its definitions): "
                     << italianLocaleProblem;
    }
}

// --help is a console text of the program like any other: in the operator's language, with the
// same arguments, settings and exit statuses, and lines that fit a terminal of 100 columns.
class HelpLanguage : public MessageLanguage {};

TEST_F(HelpLanguage, TheHelpFollowsTheLocale) {
    const auto help = [](const std::string& language) {
        const Finished shown = runProcess(language, RIAPRI_PROGRAM, "--help");
        EXPECT_EQ(shown.status, 0) << shown.out;
        return shown.out;
    };
    const std::string english = help("LC_ALL=C LANGUAGE=it");
    std::vector<std::pair<const char*, std::string>> italianLanguages{
        {"LANGUAGE=it under C.UTF-8", "LC_ALL=C.UTF-8 LANGUAGE=it"}};
    if (italianLocaleMade) {
        italianLanguages.emplace_back("LANG=it_IT.UTF-8", "LC_ALL= LANGUAGE= LOCPATH='" +
                                                              std::string(RIAPRI_TEST_LOCALES) + "' LANG=it_IT.UTF-8");
    }
    const std::vector<std::string> englishOnly{
        "Usage: riapri",           "open the window", "Options:", "Exit status: 0", "Settings: environment variables",
        "print this text and exit"};
    const std::vector<std::string> italianOnly{"Uso: riapri",
                                               "apre la finestra",
                                               "Opzioni:",
                                               "Codice di uscita: 0",
                                               "Impostazioni: variabili d'ambiente",
                                               "stampa questo testo ed esce"};
    for (const std::string& text : englishOnly) EXPECT_THAT(english, HasSubstr(text));
    for (const auto& [name, language] : italianLanguages) {
        SCOPED_TRACE(name);
        const std::string italian = help(language);
        for (const std::string& text : italianOnly) EXPECT_THAT(italian, HasSubstr(text));
        for (const std::string& text : englishOnly) EXPECT_THAT(italian, Not(HasSubstr(text)));
        // What scripts and administrators look for is the same in both.
        for (const char* same :
             {"--unattended", "--preview", "--restore [COPY]", "--recarry", "--undo-opening N", "--source LOCAL|SERVER",
              "--with-year-work", "RIAPRI_DRIVE_C", "RIAPRI_CLOSING_YEAR", "RIAPRI_TODAY", "it_IT.UTF-8"}) {
            EXPECT_THAT(italian, HasSubstr(same));
            EXPECT_THAT(english, HasSubstr(same));
        }
        std::istringstream lines(italian);
        for (std::string line; std::getline(lines, line);) {
            const auto characters = std::count_if(
                line.begin(), line.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
            EXPECT_LE(characters, 100) << line;
        }
    }
}

const int Opening = TestYears.opening();

INSTANTIATE_TEST_SUITE_P(
    Modes, MessageLanguage,
    testing::Values(
        Case{"UnknownOption", "--unattended --bogus", inYear(Opening, "-03-05"), 2,
             "riapri: unknown argument --bogus (see riapri --help)",
             "riapri: argomento sconosciuto --bogus (vedere riapri --help)", ""},
        Case{"DayOutsideTheYear", "--unattended", inYear(Opening - 1, "-12-31"), 2,
             "riapri: today (" + inYear(Opening - 1, "-12-31") + ") is not within fiscal year " +
                 std::to_string(Opening),
             "riapri: oggi (" + inYear(Opening - 1, "-12-31") + ") non è nell'esercizio " + std::to_string(Opening),
             ""},
        Case{"ConfirmationMissing", "--recarry", inYear(Opening, "-03-05"), 2,
             "riapri: a re-carry must be confirmed: run it from a terminal, or add --yes; nothing was changed",
             "riapri: un nuovo riporto va confermato: eseguirlo da un terminale, o aggiungere --yes; non è stato "
             "cambiato nulla",
             ""},
        Case{"SafetyCopyListing", "--restore", inYear(Opening, "-03-05"), 0, "No safety copy in ",
             "Nessuna copia di salvataggio in ", ""},
        Case{"Preview", "--preview", inYear(Opening, "-03-05"), 3, "", "",
             "ANTEPRIMA DELLA RIAPERTURA " + std::to_string(Opening) + " (nessun file viene modificato)"},
        Case{"Run", "--unattended", inYear(Opening, "-03-05"), 0, "", "",
             "summary: companies opened 1, passed over 0, failed 0\n"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace riapri::test

#endif
