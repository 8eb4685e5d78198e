#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "app/window/frm_riapri.h"
#include "installation/installation.h"
#include "support/fixed_clock.h"
#include "support/sqlite_inspect.h"
#include "support/temp_drive.h"
#include "support/test_years.h"
#include "window_test_support.h"

namespace riapri {
namespace {

using test::control;

const int Closing = test::TestYears.closing;
const int Opening = test::TestYears.opening();

// What the operator saw in the restore dialog.
struct Listed {
    std::vector<std::vector<QString>> copies;    // each row's columns
    std::vector<std::vector<QString>> setAside;  // each row's columns
};

std::vector<std::vector<QString>> rowsOf(const QTreeWidget& list) {
    std::vector<std::vector<QString>> rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        std::vector<QString> row;
        for (int column = 0; column < list.columnCount(); ++column) row.push_back(list.topLevelItem(i)->text(column));
        rows.push_back(row);
    }
    return rows;
}

// The window's restore over companies 1 and 3, opened by the window on 5 March of the opening
// year, whose safety copy holds both companies' closing years as they were before the opening.
class WindowRestore : public test::WithApplication {
protected:
    WindowRestore() {
        QSignalSpy read(&window, &FrmRiapri::companiesShown);
        window.show();
        EXPECT_TRUE(read.wait(60000));
        test::clickAndWait(window, "cmd");
        EXPECT_EQ(boxes.back(), "APERTURA NUOVO ESERCIZIO ESEGUITA CORRETTAMENTE");
        boxes.clear();
    }

    std::filesystem::path archive(int n, int year) const {
        return made.dataFolder / "esercizi" / ("Azienda_" + std::to_string(n)) / std::to_string(year) / "dati.mdb";
    }

    // Clicks "Ripristina da copia..." and, in the dialog, does what `choose` does; the dialog's
    // lists are read first.
    Listed restoreThrough(const std::function<void(QDialog&)>& choose) {
        Listed listed;
        bool met = false;
        QTimer operatorAtTheScreen;
        operatorAtTheScreen.setInterval(0);
        QObject::connect(&operatorAtTheScreen, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (met || !dialog || dialog->objectName() != QStringLiteral("dlgRipristino")) return;
            met = true;
            listed.copies = rowsOf(*dialog->findChild<QTreeWidget*>(QStringLiteral("lstCopie")));
            listed.setAside = rowsOf(*dialog->findChild<QTreeWidget*>(QStringLiteral("lstMessiDaParte")));
            choose(*dialog);
        });
        operatorAtTheScreen.start();
        test::clickAndWait(window, "cmdRipristina");
        operatorAtTheScreen.stop();
        EXPECT_TRUE(met) << "the restore dialog never came up";
        return listed;
    }

    // The newest copy (the first row), the whole data folder or company `n`, then "Ripristina...".
    static std::function<void(QDialog&)> choosing(int n) {
        return [n](QDialog& dialog) {
            auto& copies = *dialog.findChild<QTreeWidget*>(QStringLiteral("lstCopie"));
            copies.setCurrentItem(copies.topLevelItem(0));
            if (n != 0) {
                dialog.findChild<QRadioButton*>(QStringLiteral("optAzienda"))->setChecked(true);
                auto& company = *dialog.findChild<QComboBox*>(QStringLiteral("cmbAzienda"));
                company.setCurrentIndex(company.findData(n));
            }
            dialog.findChild<QPushButton*>(QStringLiteral("cmdRipristinaScelta"))->click();
        };
    }

    test::TempDrive drive;
    // Made before the window, which starts reading the installation as soon as it is made.
    installation::Installation made = test::smallestInstallation(drive, {1, 3});
    test::FixedClock clock{DateTime{Opening, 3, 5, 10, 30, 15, false}};
    bool confirm = true;
    std::vector<std::string> boxes;
    FrmRiapri window{clock, test::TestYears, [this](const std::string& text, MessageStyle style, const std::string&) {
                         boxes.push_back(text);
                         if (style != MessageStyle::YesNoExclamation) return MessageAnswer::Ok;
                         return confirm ? MessageAnswer::Yes : MessageAnswer::No;
                     }};
};

TEST_F(WindowRestore, TheWholeDataFolderComesBackAsTheCopyHeldIt) {
    // Work of the office after the opening, in the closing year: the copy does not hold it.
    test::execute(archive(1, Closing),
                  "INSERT INTO MOV_MAG (Progr_Mov_Mag, DataMov, Dep, CodArt, Qta, TipoMov) VALUES (99001, '" +
                      std::to_string(Closing) + "-12-31 00:00:00', '01', 'X', 1, 'ACQUISTO')");

    restoreThrough(choosing(0));

    EXPECT_EQ(test::queryNumber(archive(1, Closing), "SELECT count(*) FROM MOV_MAG WHERE Progr_Mov_Mag = 99001"), 0);
    // The copy was made before the opening: neither company is opened any more.
    EXPECT_FALSE(std::filesystem::exists(archive(1, Opening)));
    EXPECT_FALSE(std::filesystem::exists(archive(3, Opening)));
    EXPECT_FALSE(control<QPushButton>(window, "cmdRiporta").isEnabled());
    EXPECT_TRUE(control<QPushButton>(window, "cmdRipristina").isEnabled());
}

TEST_F(WindowRestore, OneCompanyComesBackAndTheOtherIsLeftAlone) {
    test::execute(archive(1, Closing),
                  "INSERT INTO MOV_MAG (Progr_Mov_Mag, DataMov, Dep, CodArt, Qta, TipoMov) VALUES (99001, '" +
                      std::to_string(Closing) + "-12-31 00:00:00', '01', 'X', 1, 'ACQUISTO')");
    const std::string company3Closing = test::dumpDatabase(archive(3, Closing));
    const std::string company3Opening = test::dumpDatabase(archive(3, Opening));

    restoreThrough(choosing(1));

    EXPECT_EQ(test::queryNumber(archive(1, Closing), "SELECT count(*) FROM MOV_MAG WHERE Progr_Mov_Mag = 99001"), 0);
    EXPECT_FALSE(std::filesystem::exists(archive(1, Opening)));
    EXPECT_EQ(test::dumpDatabase(archive(3, Closing)), company3Closing);
    EXPECT_EQ(test::dumpDatabase(archive(3, Opening)), company3Opening);
    // Company 3 is still opened by the program: the re-carry stays on.
    EXPECT_TRUE(control<QPushButton>(window, "cmdRiporta").isEnabled());
}

TEST_F(WindowRestore, TheDialogListsTheCopiesWithDateSizeAndMakerAndTheFoldersSetAside) {
    // An undo makes a safety copy of its own and sets company 1's opening year aside.
    window.windowOperator().setTextAnswerer([](const std::string&) { return std::string("1"); });
    test::clickAndWait(window, "cmdAnnullaApertura");
    ASSERT_FALSE(std::filesystem::exists(archive(1, Opening)));
    const std::string before = test::dumpDatabase(archive(3, Opening));

    const Listed listed = restoreThrough(
        [](QDialog& dialog) { dialog.findChild<QPushButton*>(QStringLiteral("cmdChiudiRipristino"))->click(); });

    ASSERT_EQ(listed.copies.size(), 2U);
    // Newest first: the undo's copy, then the opening's; each with its date and a size.
    EXPECT_EQ(listed.copies[0][3], QStringLiteral("annullamento apertura"));
    EXPECT_EQ(listed.copies[1][3], QStringLiteral("riapertura archivi"));
    for (const auto& copy : listed.copies) {
        EXPECT_TRUE(copy[0].startsWith(QStringLiteral("Copia_dati_0503"))) << copy[0].toStdString();
        // The copy's day as its name gives it, and the time of its files apart: a copy made on a
        // day the clock was set to (or moved since) is still dated by its name.
        EXPECT_EQ(copy[1], QStringLiteral("05/03/%1").arg(Opening));
        struct stat folder {};
        ASSERT_EQ(::stat((made.root / copy[0].toStdString()).c_str(), &folder), 0);
        EXPECT_EQ(copy[5], QDateTime::fromSecsSinceEpoch(folder.st_ctime).toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        EXPECT_FALSE(copy[2].isEmpty());
        EXPECT_EQ(copy[4], QStringLiteral("completa"));
    }
    ASSERT_EQ(listed.setAside.size(), 1U);
    EXPECT_EQ(listed.setAside[0][0], QStringLiteral("N. 1"));
    EXPECT_TRUE(listed.setAside[0][1].startsWith(QStringLiteral("Annullata_") + QString::number(Opening)));
    EXPECT_EQ(listed.setAside[0][3], QStringLiteral("apertura annullata"));
    // Closed without a choice: nothing restored.
    EXPECT_EQ(test::dumpDatabase(archive(3, Opening)), before);
    EXPECT_FALSE(std::filesystem::exists(archive(1, Opening)));
}

TEST_F(WindowRestore, ANoAtTheConfirmationRestoresNothing) {
    const auto before = test::folderTree(made.dataFolder);
    confirm = false;

    restoreThrough(choosing(0));

    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(test::folderTree(made.dataFolder), before);
    EXPECT_TRUE(std::filesystem::exists(archive(1, Opening)));
}

}  // namespace
}  // namespace riapri
