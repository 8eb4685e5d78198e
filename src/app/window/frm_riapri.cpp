#include "app/window/frm_riapri.h"

#include <exception>
#include <optional>
#include <string>

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/driver/recarry_driver.h"
#include "app/driver/run_driver.h"
#include "app/driver/undo_opening.h"
#include "app/window/artwork.h"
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
    connect(&child<QPushButton>(*this, "cmd"), &QPushButton::clicked, this,
            [this] { operate([this] { runReopening(ctx_, operator_.chosenOptions()); }, false); });
    connect(&child<QPushButton>(*this, "cmdRiporta"), &QPushButton::clicked, this,
            [this] { operate([this] { runRecarry(ctx_, operator_.chosenOptions(), {}); }); });
    connect(&child<QPushButton>(*this, "cmdAnnullaApertura"), &QPushButton::clicked, this, &FrmRiapri::undoClicked);
    // The close button ends the program at once, without the closing steps.
    connect(&child<QPushButton>(*this, "cmdChiudi"), &QPushButton::clicked, this,
            [this] { operator_.endApplication(); });
    load();
}

FrmRiapri::~FrmRiapri() = default;

void FrmRiapri::load() {
    setWindowTitle(QStringLiteral("Creazione nuovo anno Contabile e Magazzino by Terval"));
    const FiscalYears& years = ctx_.years;
    child<QLineEdit>(*this, "txtDbOld").setText(QString::number(years.closing));
    child<QLineEdit>(*this, "txtDbNew").setText(QString::number(years.opening()));
    // Decided once, at load: a window left open past the end of the year keeps its button.
    auto& cmd = child<QPushButton>(*this, "cmd");
    auto& cmdRiporta = child<QPushButton>(*this, "cmdRiporta");
    auto& cmdAnnulla = child<QPushButton>(*this, "cmdAnnullaApertura");
    cmd.setEnabled(withinOpeningYear(ctx_.clock.now(), years));
    cmdRiporta.setEnabled(cmd.isEnabled());
    cmdAnnulla.setEnabled(cmd.isEnabled());
    if (!cmd.isEnabled()) {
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
    } else {
        cmdRiporta.setToolTip(QStringLiteral("Riporta di nuovo nel %1 le giacenze di chiusura %2 delle aziende già "
                                             "aperte, dopo registrazioni tardive nel %2.")
                                  .arg(years.opening())
                                  .arg(years.closing));
        cmdAnnulla.setToolTip(QStringLiteral("Annulla l'apertura %1 di una sola azienda: il suo archivio %1 viene "
                                             "messo da parte e la prossima riapertura la riapre dal %2.")
                                  .arg(years.opening())
                                  .arg(years.closing));
    }
    child<QComboBox>(*this, "cmbSorgente").setCurrentIndex(0);
    ctx_.programFilesName = programFilesFolder(windowsVersionName());
}

void FrmRiapri::setOperationsEnabled(bool enabled) {
    const bool possible = enabled && withinOpeningYear(ctx_.clock.now(), ctx_.years);
    child<QPushButton>(*this, "cmdRiporta").setEnabled(possible);
    child<QPushButton>(*this, "cmdAnnullaApertura").setEnabled(possible);
}

void FrmRiapri::undoClicked() {
    if (running_) return;
    const std::string opening = std::to_string(ctx_.years.opening());
    const std::optional<std::string> typed = operator_.askText(
        "Numero dell'azienda (da 1 a 10) di cui annullare l'apertura " + opening + ":", "Annulla apertura " + opening);
    if (!typed) return;
    bool number = false;
    const int company = QString::fromStdString(*typed).trimmed().toInt(&number);
    if (!number || company < 1 || company > 10) {
        operator_.messageBox("Numero di azienda non valido: " + *typed + ". Indicare un numero da 1 a 10.",
                             MsgStyle::OkExclamation, "Terval");
        return;
    }
    operate([this, company] { runUndoOpening(ctx_, operator_.chosenOptions(), company); });
}

void FrmRiapri::operate(const std::function<void()>& operation, bool runButtonAfter) {
    // The run re-enables its button part way through; a second operation must not start over the first.
    if (running_) return;
    running_ = true;
    setOperationsEnabled(false);
    const struct Reenable {
        FrmRiapri& window;
        bool runButton;
        ~Reenable() {
            window.setOperationsEnabled(true);
            if (runButton) {
                child<QPushButton>(window, "cmd")
                    .setEnabled(withinOpeningYear(window.ctx_.clock.now(), window.ctx_.years));
            }
        }
    } reenable{*this, runButtonAfter};
    try {
        operation();
    } catch (const ApplicationEnded&) {
        running_ = false;
        closeHeld_ = false;
        operator_.endProgress();
        operator_.endApplication();
        return;
    } catch (const std::exception& failure) {
        // The run traps its own failures; one that still gets out is shown rather than lost.
        reportError(ctx_, "cmd_Click", failure);
    }
    running_ = false;
    operator_.endProgress();
    // A step that stopped on a failure leaves the hourglass on; an idle window must not show it.
    operator_.setPointer(Pointer::Default);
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
