// Pictures for people to review, kept in the build folder (pictures/): the window after each
// operation, and every page of the report each operation wrote, laid out for A4 and drawn by Qt
// offscreen (no web engine is needed). The operations are the real ones, started from the window.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>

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

namespace stdfs = std::filesystem;

// An A4 page at 96 dots per inch, as a browser prints it.
constexpr int PageWidth = 794;
constexpr int PageHeight = 1123;

// Draws each page of the report into its own picture named `stem`-pagina-N.png; how many there are.
int drawPages(const stdfs::path& report, const stdfs::path& folder, const std::string& stem) {
    QTextDocument page;
    page.setDocumentMargin(57);  // 15 mm
    page.setHtml(QString::fromStdString(test::fileBytes(report)));
    page.setPageSize(QSizeF(PageWidth, PageHeight));
    for (int n = 0; n < page.pageCount(); ++n) {
        QImage picture(PageWidth, PageHeight, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.translate(0, -n * PageHeight);
        page.drawContents(&painter, QRectF(0, n * PageHeight, PageWidth, PageHeight));
        painter.end();
        const stdfs::path file = folder / (stem + "-pagina-" + std::to_string(n + 1) + ".png");
        if (!picture.save(QString::fromStdString(file.string()))) return -1;
    }
    return page.pageCount();
}

class Pictures : public test::WithApplication {
protected:
    Pictures() {
        stdfs::create_directories(folder);
        window.windowOperator().setTextAnswerer([](const std::string&) { return std::string("1"); });
        QSignalSpy read(&window, &FrmRiapri::companiesShown);
        window.show();
        EXPECT_TRUE(read.wait(60000));
    }

    // The reports in the temporary folder not seen before.
    std::vector<stdfs::path> newReports() {
        std::vector<stdfs::path> found;
        for (const auto& entry : stdfs::directory_iterator(made.dataFolder / "Tmp")) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("riepilogo_") && seen.insert(name).second) found.push_back(entry.path());
        }
        return found;
    }

    // The window after the operation, and every page of the report it wrote.
    void picture(const std::string& operation) {
        SCOPED_TRACE(operation);
        EXPECT_TRUE(
            window.grab().save(QString::fromStdString((folder / ("finestra-dopo-" + operation + ".png")).string())));
        const std::vector<stdfs::path> reports = newReports();
        ASSERT_EQ(reports.size(), 1U) << "the operation wrote no report of its own";
        EXPECT_GE(drawPages(reports.front(), folder, reports.front().stem().string()), 1);
    }

    // The restore dialog answered: the newest copy, and company `n`.
    void restoreCompany(int n) {
        QTimer operatorAtTheScreen;
        operatorAtTheScreen.setInterval(0);
        QObject::connect(&operatorAtTheScreen, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != QStringLiteral("dlgRipristino")) return;
            operatorAtTheScreen.stop();
            auto& copies = *dialog->findChild<QTreeWidget*>(QStringLiteral("lstCopie"));
            copies.setCurrentItem(copies.topLevelItem(0));
            dialog->findChild<QRadioButton*>(QStringLiteral("optAzienda"))->setChecked(true);
            auto& company = *dialog->findChild<QComboBox*>(QStringLiteral("cmbAzienda"));
            company.setCurrentIndex(company.findData(n));
            dialog->findChild<QPushButton*>(QStringLiteral("cmdRipristinaScelta"))->click();
        });
        operatorAtTheScreen.start();
        test::clickAndWait(window, "cmdRipristina");
    }

    const stdfs::path folder = stdfs::path(RIAPRI_PICTURES);
    test::TempDrive drive;
    installation::Installation made = test::smallestInstallation(drive, {1, 3});
    test::FixedClock clock{DateTime{test::TestYears.opening(), 3, 5, 10, 30, 15, false}};
    std::set<std::string> seen;
    FrmRiapri window{clock, test::TestYears, [](const std::string&, MessageStyle style, const std::string&) {
                         return style == MessageStyle::YesNoExclamation ? MessageAnswer::Yes : MessageAnswer::Ok;
                     }};
};

TEST_F(Pictures, TheWindowAfterEachOperationAndEveryPageOfItsReport) {
    test::clickAndWait(window, "cmd");
    picture("riapertura");

    // A late purchase in the closing year, for the re-carry to carry.
    const stdfs::path closing =
        made.dataFolder / "esercizi" / "Azienda_1" / std::to_string(test::TestYears.closing) / "dati.mdb";
    const std::string code = test::queryText(closing,
                                             "SELECT CodArt FROM ANAG_ART WHERE Giacenza1 <> 0 AND "
                                             "instr(CodArt, '''') = 0 ORDER BY CodArt LIMIT 1");
    test::execute(closing, "INSERT INTO MOV_MAG (Progr_Mov_Mag, DataMov, Dep, CodArt, Qta, TipoMov) VALUES (99001, '" +
                               std::to_string(test::TestYears.closing) + "-12-31 00:00:00', '01', '" + code +
                               "', 1250.5, 'ACQUISTO')");
    test::clickAndWait(window, "cmdRiporta");
    picture("nuovo-riporto");

    test::clickAndWait(window, "cmdAnnullaApertura");
    picture("annullamento-apertura");

    restoreCompany(3);
    picture("ripristino-azienda");
}

}  // namespace
}  // namespace riapri
