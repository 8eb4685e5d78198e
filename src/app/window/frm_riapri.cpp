#include "app/window/frm_riapri.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>
#include <string>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/driver/data_restore.h"
#include "app/driver/installation_place.h"
#include "app/driver/preview_recarry.h"
#include "app/driver/procedure_names.h"
#include "app/driver/recarry_driver.h"
#include "app/driver/run_driver.h"
#include "app/driver/undo_opening.h"
#include "app/window/artwork.h"
#include "app/window/event_list.h"
#include "app/window/fitted_text.h"
#include "app/window/window_controls.h"
#include "run/error_report.h"
#include "run/os_name.h"
#include "run/window_load.h"

namespace riapri {

namespace {

template <class Widget>
Widget& child(QWidget& window, const char* name) {
    return *window.findChild<Widget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

}  // namespace

FrmRiapri::FrmRiapri(const Clock& clock, FiscalYears years, window::MessageAnswerer answerer, QWidget* parent)
    : QWidget(parent), operator_(*this, std::move(answerer)), ctx_(operator_, clock, years) {
    setObjectName(QStringLiteral("frmRiapri"));
    setWindowIcon(window::windowIcon(years.opening()));
    window::buildControls(*this);
    // The options are read here, at the click: the operation's thread never touches a control.
    connect(&child<QPushButton>(*this, "cmd"), &QPushButton::clicked, this, [this] {
        operate(Operation::Run, [this, options = operator_.chosenOptions()] { runReopening(ctx_, options); });
    });
    connect(&child<QPushButton>(*this, "cmdRiporta"), &QPushButton::clicked, this, [this] {
        operate(Operation::Recarry, [this, options = operator_.chosenOptions()] { runRecarry(ctx_, options, {}); });
    });
    connect(&child<QPushButton>(*this, "cmdAnnullaApertura"), &QPushButton::clicked, this, &FrmRiapri::undoClicked);
    connect(&child<QPushButton>(*this, "cmdRipristina"), &QPushButton::clicked, this, &FrmRiapri::restoreClicked);
    // The close button ends the program at once, without the closing steps.
    connect(&child<QPushButton>(*this, "cmdChiudi"), &QPushButton::clicked, this, [] { QCoreApplication::exit(0); });
    connect(&operator_, &window::WindowOperator::operationFinished, this, &FrmRiapri::operationEnded,
            Qt::QueuedConnection);
    connect(&operator_, &window::WindowOperator::eventHappened, this, &FrmRiapri::eventSeen, Qt::QueuedConnection);
    qRegisterMetaType<std::vector<CompanyOverview>>();
    connect(this, &FrmRiapri::companiesRead, this, &FrmRiapri::showCompanies, Qt::QueuedConnection);
    load();
    // Another source or layout may be another installation.
    connect(&child<QComboBox>(*this, "cmbSorgente"), &QComboBox::currentIndexChanged, this, &FrmRiapri::readCompanies);
    connect(&child<QCheckBox>(*this, "chkZeta"), &QCheckBox::toggled, this, &FrmRiapri::readCompanies);
    readAtStart();
}

FrmRiapri::~FrmRiapri() {
    if (!operation_.valid()) return;
    // The application ended under an operation: whatever it asks from now on is answered as
    // dismissed, and a question it already waits on is released, until it is over.
    operator_.windowGone();
    while (operation_.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        QCoreApplication::removePostedEvents(&operator_.view(), QEvent::MetaCall);
    }
}

void FrmRiapri::load() {
    setWindowTitle(QStringLiteral("Creazione nuovo anno Contabile e Magazzino by Terval"));
    const FiscalYears& years = ctx_.years;
    child<QLineEdit>(*this, "txtDbOld").setText(QString::number(years.closing));
    child<QLineEdit>(*this, "txtDbNew").setText(QString::number(years.opening()));
    // Decided once, at load: a window left open past the end of the year keeps its button.
    auto& cmd = child<QPushButton>(*this, "cmd");
    auto& cmdRiporta = child<QPushButton>(*this, "cmdRiporta");
    auto& cmdAnnulla = child<QPushButton>(*this, "cmdAnnullaApertura");
    runAllowed_ = withinOpeningYear(ctx_.clock.now(), years);
    // Every operation button is off until the start-up readings are done (readAtStart): they tell
    // through the operator on the operation's thread, which a question asked on the window's
    // thread would share. Only a company the program opened has something to carry again or undo.
    cmd.setEnabled(false);
    cmdRiporta.setEnabled(false);
    cmdAnnulla.setEnabled(false);
    child<QPushButton>(*this, "cmdRipristina").setEnabled(false);
    if (!runAllowed_) {
        // The two settings that decide it, so that an administrator knows what to change.
        cmd.setToolTip(QStringLiteral("La riapertura archivi si esegue solo durante l'esercizio %1, dal 01/01/%1 al "
                                      "31/12/%1. L'esercizio da chiudere è dato dall'impostazione "
                                      "RIAPRI_CLOSING_YEAR (ora %2), la data di oggi da RIAPRI_TODAY se impostata.")
                           .arg(years.opening())
                           .arg(years.closing));
        cmdRiporta.setToolTip(QStringLiteral("Il nuovo riporto delle giacenze si esegue solo durante l'esercizio %1, "
                                             "dal 01/01/%1 al 31/12/%1.")
                                  .arg(years.opening()));
        cmdAnnulla.setToolTip(QStringLiteral("L'apertura di un'azienda si annulla solo durante l'esercizio %1, dal "
                                             "01/01/%1 al 31/12/%1.")
                                  .arg(years.opening()));
    }
    child<QComboBox>(*this, "cmbSorgente").setCurrentIndex(0);
    ctx_.programFilesName = programFilesFolder(windowsVersionName());
}

void FrmRiapri::setOperationButtons() {
    auto& cmdRiporta = child<QPushButton>(*this, "cmdRiporta");
    auto& cmdAnnulla = child<QPushButton>(*this, "cmdAnnullaApertura");
    // Outside the opening year the buttons keep what load() said of the dates.
    if (!withinOpeningYear(ctx_.clock.now(), ctx_.years)) return;
    const FiscalYears& years = ctx_.years;
    const bool opened = someOpenedByTheProgram(companies_);
    cmdRiporta.setEnabled(opened && !running_ && !startingUp_);
    cmdAnnulla.setEnabled(opened && !running_ && !startingUp_);
    if (!opened) {
        const QString none = QStringLiteral(
                                 "Nessuna azienda risulta aperta dal programma nell'esercizio %1: eseguire "
                                 "prima la riapertura archivi.")
                                 .arg(years.opening());
        cmdRiporta.setToolTip(none);
        cmdAnnulla.setToolTip(none);
        return;
    }
    cmdRiporta.setToolTip(QStringLiteral("Riporta di nuovo nel %1 le giacenze di chiusura %2 delle aziende già "
                                         "aperte, dopo registrazioni tardive nel %2.")
                              .arg(years.opening())
                              .arg(years.closing));
    cmdAnnulla.setToolTip(QStringLiteral("Annulla l'apertura %1 di una sola azienda: il suo archivio %1 viene "
                                         "messo da parte e la prossima riapertura la riapre dal %2.")
                              .arg(years.opening())
                              .arg(years.closing));
}

namespace {

// The companies of the installation the options lead to; none when it cannot be found (the
// operations say why when they are started).
std::vector<CompanyOverview> readOverview(const RunOptions& options, const FiscalYears& years) {
    try {
        const InstallationPlace place = locateInstallation(options);
        return companyOverview(place.root, place.workgroup, years);
    } catch (const std::exception&) {
        return {};
    }
}

// For each company the program opened whose closing year changed after its stock was carried
// (late postings), the entry that tells the operator a re-carry is due.
std::vector<std::string> closingYearsChanged(const InstallationPlace& place, const FiscalYears& years,
                                             const std::vector<CompanyOverview>& companies) {
    std::vector<std::string> entries;
    for (const CompanyOverview& company : companies) {
        if (company.opening != archive::OpeningState::Opened) continue;
        try {
            const std::optional<std::size_t> quantities = quantitiesToCarryAgain(place, years, company.number);
            if (quantities.value_or(0) == 0) continue;
            entries.push_back("Azienda " + company.shown() + ": " + closingYearChangedText(years, *quantities) +
                              ": premere RIPORTA DI NUOVO LE GIACENZE");
        } catch (const std::exception&) {
            // A company that cannot be read now: the re-carry says why when it is started.
        }
    }
    return entries;
}

}  // namespace

void FrmRiapri::readAtStart() {
    operationThread_.submit([this, options = operator_.chosenOptions(), years = ctx_.years] {
        std::vector<CompanyOverview> companies;
        std::vector<std::string> notices;
        try {
            const InstallationPlace place = locateInstallation(options);
            companies = companyOverview(place.root, place.workgroup, years);
            notices = closingYearsChanged(place, years, companies);
        } catch (const std::exception&) {
            // No installation: the operations say why when they are started.
        }
        // Put on the list by the window's thread, which knows its type and width: each notice in
        // lines that are read whole at the window's size. Queued before the companies, so that the
        // window shows them when it takes the companies.
        QMetaObject::invokeMethod(
            this,
            [this, notices = std::move(notices)] {
                auto& list = child<window::EventList>(*this, "lstEventi");
                for (const std::string& notice : notices) {
                    for (const QString& line : window::linesFitting(QString::fromStdString(notice), list.fontMetrics(),
                                                                    window::entryWidth(list))) {
                        list.append(line.toStdString());
                    }
                }
            },
            Qt::QueuedConnection);
        // Last: once the window has the companies it turns the buttons on, and from then on only
        // an operation started there tells from this thread.
        emit companiesRead(companies);
    });
}

void FrmRiapri::readCompanies() {
    operationThread_.submit([this, options = operator_.chosenOptions(), years = ctx_.years] {
        emit companiesRead(readOverview(options, years));
    });
}

void FrmRiapri::showCompanies(const std::vector<CompanyOverview>& companies) {
    companies_ = companies;
    if (startingUp_) {
        startingUp_ = false;
        child<QPushButton>(*this, "cmd").setEnabled(runAllowed_);
        child<QPushButton>(*this, "cmdRipristina").setEnabled(true);
        operator_.view().showAppended();
        setOperationButtons();
        emit companiesShown();
        emit closingYearsTold();
        return;
    }
    setOperationButtons();
    emit companiesShown();
}

void FrmRiapri::undoClicked() {
    if (running_ || startingUp_) return;
    const std::string opening = std::to_string(ctx_.years.opening());
    std::string opened;
    for (const CompanyOverview& company : companies_) {
        if (company.opening == archive::OpeningState::Opened) opened += "\n" + company.shown();
    }
    const std::optional<std::string> typed =
        operator_.askText("Aziende aperte dal programma nel " + opening + ":" + opened +
                              "\n\nNumero dell'azienda (da 1 a 10) di cui annullare l'apertura " + opening + ":",
                          "Annulla apertura " + opening);
    if (!typed) return;
    bool number = false;
    const int company = QString::fromStdString(*typed).trimmed().toInt(&number);
    if (!number || company < 1 || company > 10) {
        operator_.messageBox("Numero di azienda non valido: " + *typed + ". Indicare un numero da 1 a 10.",
                             MessageStyle::OkExclamation, "Terval");
        return;
    }
    // The header names the company being undone, not the one the last operation worked on.
    const auto known = std::find_if(companies_.begin(), companies_.end(),
                                    [company](const CompanyOverview& each) { return each.number == company; });
    child<QLabel>(*this, "lblAziendaLavorata").setText(QString::number(company));
    child<QLabel>(*this, "lblAzienda")
        .setText(known == companies_.end() ? QString() : QString::fromStdString(known->name));
    operate(Operation::UndoOpening,
            [this, company, options = operator_.chosenOptions()] { runUndoOpening(ctx_, options, company); });
}

void FrmRiapri::restoreClicked() {
    operate(Operation::Restore, [this, options = operator_.chosenOptions(), companies = companies_] {
        const RestoreSources sources = listRestoreSources(options, ctx_.years, operator_);
        if (sources.result != RestoreResult::Done) return;
        const std::optional<window::RestoreChoice> choice = operator_.chooseRestore(sources, companies);
        if (!choice) return;
        RestoreRequest request;
        request.options = options;
        request.years = ctx_.years;
        request.copy = choice->copy;
        request.confirmation = Confirmation::Ask;
        if (choice->company == 0) {
            restoreDataFolder(request, operator_, ctx_.clock);
        } else {
            restoreOneCompany(request, choice->company, operator_, ctx_.clock);
        }
    });
}

void FrmRiapri::operate(Operation which, std::function<void()> work) {
    if (running_ || startingUp_) return;
    running_ = true;
    current_ = which;
    runStarted_ = false;
    stockRecomputed_ = false;
    // Off for the whole operation, whichever it is: a click on them could only be dropped.
    child<QPushButton>(*this, "cmd").setEnabled(false);
    child<QPushButton>(*this, "cmdRipristina").setEnabled(false);
    setOperationButtons();
    operation_ = operationThread_.submit([this, work = std::move(work), options = operator_.chosenOptions()] {
        window::OperationEnd end = window::OperationEnd::Returned;
        try {
            work();
        } catch (const ApplicationEnded&) {
            end = window::OperationEnd::ApplicationEnded;
        } catch (const std::exception& failure) {
            // The operation traps its own failures; one that still gets out is shown rather than lost.
            reportError(ctx_, RunProcedure, failure);
            end = window::OperationEnd::Failed;
        }
        // What the operation changed decides the buttons the window gives back.
        if (end != window::OperationEnd::ApplicationEnded) emit companiesRead(readOverview(options, ctx_.years));
        operator_.finish(end);
    });
}

void FrmRiapri::eventSeen(const RunEvent& event) {
    if (event.kind == RunEvent::Kind::RunStarted) runStarted_ = true;
    if (event.kind == RunEvent::Kind::StockRecomputed) stockRecomputed_ = true;
}

void FrmRiapri::operationEnded(window::OperationEnd end) {
    operation_.get();
    running_ = false;
    operator_.view().endProgress();
    if (end == window::OperationEnd::ApplicationEnded) {
        closeHeld_ = false;
        QCoreApplication::exit(0);
        emit operationOver();
        return;
    }
    const bool withinYear = withinOpeningYear(ctx_.clock.now(), ctx_.years);
    // After a run the run button is as the run left it: back once a company was treated (or when
    // the run never started). After any other operation it is back: an undone opening is there
    // to be run again.
    const bool runAgain = current_ == Operation::Run ? !runStarted_ || stockRecomputed_ : withinYear;
    child<QPushButton>(*this, "cmd").setEnabled(runAgain);
    child<QPushButton>(*this, "cmdRipristina").setEnabled(true);
    setOperationButtons();
    child<QPushButton>(*this, "cmdChiudi").setEnabled(true);
    emit operationOver();
    if (closeHeld_) {
        closeHeld_ = false;
        close();
    }
}

void FrmRiapri::closeEvent(QCloseEvent* event) {
    if (running_) {
        closeHeld_ = true;
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace riapri
