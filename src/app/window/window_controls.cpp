#include "app/window/window_controls.h"

#include <iterator>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include "app/window/artwork.h"
#include "app/window/event_list.h"
#include "app/window/twips.h"
#include "app/window/wrapping_check_box.h"

namespace riapri::window {

namespace {

struct LabelSpec {
    const char* name;
    const char* text;
    TwipsRect at;
    bool framed;
};

constexpr LabelSpec Labels[] = {
    {"Label1", "ESERCIZIO IN CORSO", {240, 0, 3615, 255}, false},
    {"Label2", "ESERCIZIO DA APRIRE", {240, 600, 3375, 255}, false},
    {"lblArt", "", {240, 1200, 5535, 495}, true},
    {"Label3", "LOG Eventi", {240, 1800, 5535, 255}, false},
    {"Label5", "SORGENTE DATI", {6000, 1080, 3135, 255}, false},
    {"Label4", "Lavorazione Azienda:", {9000, 240, 1575, 255}, false},
    {"lblAzienda", "", {10560, 240, 3495, 255}, true},
    {"Label7", "Azienda", {11280, 600, 1095, 255}, false},
    {"lblAziendaLavorata", "1", {12480, 600, 615, 255}, true},
    {"Label6", "di", {13080, 600, 375, 255}, false},
    {"lblNumAzienda", "1", {13440, 600, 615, 255}, true},
    {"Label8", "Powered By", {360, 9480, 1215, 315}, false},
};

// The progress marks: set only by the run, so the operator cannot change them.
struct CheckSpec {
    const char* name;
    const char* text;
    TwipsRect at;
};

constexpr CheckSpec ProgressMarks[] = {
    {"chkCopia", "Copia di salvataggio dati...", {9840, 960, 4215, 255}},
    {"chkRipristinoMagazzino", "Ripristino movimenti di Magazzino...", {9840, 1200, 4215, 255}},
    {"chkInizializzazione", "&Inizializzazione Nuovo Archivio...", {9840, 1440, 4215, 255}},
    {"chkCreazioneMagazzino", "Creazione nuovi Movimenti di magazzino...", {9840, 1680, 4215, 255}},
    {"chkCreazioneMovimContabili", "Creazione nuovi Movimenti contabili...", {9840, 1920, 4215, 255}},
};

// The logo sits between "Powered By" and the older-layout option.
constexpr TwipsRect LogoPlace{1680, 9240, 2400, 735};

// The run's progress bar and the count of companies beside it, in the free space under the
// source list and left of the progress marks, above the event list.
constexpr TwipsRect ProgressBarPlace{6000, 1800, 2535, 255};
constexpr TwipsRect CompanyCountPlace{8595, 1800, 1185, 255};

class Placer {
public:
    explicit Placer(QWidget& window) : window_(window), dpi_(window.logicalDpiX()) {}

    template <class Widget>
    Widget* add(const char* name, const TwipsRect& at) {
        auto* widget = new Widget(&window_);
        widget->setObjectName(QString::fromLatin1(name));
        widget->setGeometry(toPixels(at, dpi_));
        return widget;
    }

    int dpi() const { return dpi_; }

private:
    QWidget& window_;
    int dpi_;
};

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

void buildControls(QWidget& window) {
    // The suite's windows use a small type, which the twips layout is made for.
    QFont small = window.font();
    small.setPointSize(8);
    small.setStretch(QFont::SemiCondensed);
    window.setFont(small);

    Placer place(window);
    window.setFixedSize(twipsToPixels(ClientWidthTwips, place.dpi()), twipsToPixels(ClientHeightTwips, place.dpi()));

    for (const LabelSpec& spec : Labels) {
        auto* label = place.add<QLabel>(spec.name, spec.at);
        label->setText(text(spec.text));
        label->setTextFormat(Qt::PlainText);
        if (spec.framed) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    window.findChild<QLabel*>(QStringLiteral("lblArt"))->setWordWrap(true);

    // The years the program works on, shown and never read: the setting chooses them, so the
    // boxes take no typing that would seem to change them.
    auto* txtDbOld = place.add<QLineEdit>("txtDbOld", {240, 240, 2295, 285});
    auto* txtDbNew = place.add<QLineEdit>("txtDbNew", {240, 840, 2295, 285});
    for (QLineEdit* year : {txtDbOld, txtDbNew}) {
        year->setReadOnly(true);
        year->setToolTip(
            text("L'esercizio da chiudere si sceglie con l'impostazione RIAPRI_CLOSING_YEAR; quello da "
                 "aprire è il successivo."));
    }

    auto* cmd = place.add<QPushButton>("cmd", {6000, 240, 2895, 495});
    cmd->setText(text("&ESEGUI RIAPERTURA ARCHIVI"));

    // The work after the opening: carrying the closing stock again, and undoing one company's opening.
    auto* cmdRiporta = place.add<QPushButton>("cmdRiporta", {6000, 735, 2895, 330});
    cmdRiporta->setText(text("&RIPORTA DI NUOVO LE GIACENZE"));

    auto* cmbSorgente = place.add<QComboBox>("cmbSorgente", {6000, 1320, 3135, 315});
    cmbSorgente->addItems({QStringLiteral("LOCAL"), QStringLiteral("SERVER")});

    for (const CheckSpec& spec : ProgressMarks) {
        auto* mark = place.add<QCheckBox>(spec.name, spec.at);
        mark->setText(text(spec.text));
        mark->setEnabled(false);
    }

    // The log option: always on, and not the operator's to change.
    auto* chklog = place.add<QCheckBox>("chklog", {4560, 1800, 1215, 195});
    chklog->setText(text("Crea file Log"));
    chklog->setChecked(true);
    chklog->setHidden(true);

    auto* lstEventi = place.add<EventList>("lstEventi", {240, 2280, 13935, 6885});

    // Shown only while a run goes on.
    auto* progress = place.add<QProgressBar>(ProgressBarName, ProgressBarPlace);
    progress->setHidden(true);
    progress->setAlignment(Qt::AlignCenter);
    auto* companies = place.add<QLabel>(CompanyCountName, CompanyCountPlace);
    companies->setTextFormat(Qt::PlainText);
    companies->setHidden(true);

    auto* chkZeta = place.add<WrappingCheckBox>("chkZeta", {4200, 9240, 6495, 735});
    chkZeta->setText(text("Abilita aggiornamento in cartella Zeta (Abilitare Solo se comunicato dalla Terval)"));

    auto* image1 = place.add<QLabel>("Image1", LogoPlace);
    image1->setPixmap(logo(image1->size()));
    image1->setAlignment(Qt::AlignCenter);

    // The undo and the restore, one above the other left of the close button.
    auto* cmdAnnullaApertura = place.add<QPushButton>("cmdAnnullaApertura", {10760, 9240, 1680, 390});
    cmdAnnullaApertura->setText(text("A&nnulla apertura..."));
    auto* cmdRipristina = place.add<QPushButton>("cmdRipristina", {10760, 9660, 1680, 390});
    cmdRipristina->setText(text("Ri&pristina da copia..."));

    auto* cmdChiudi = place.add<QPushButton>("cmdChiudi", {12480, 9480, 1695, 495});
    cmdChiudi->setText(text("&Chiudi"));

    QWidget* const focusOrder[] = {txtDbOld,           txtDbNew,      cmd,       cmdRiporta,  lstEventi,
                                   cmdAnnullaApertura, cmdRipristina, cmdChiudi, cmbSorgente, chkZeta};
    for (std::size_t i = 1; i < std::size(focusOrder); ++i) QWidget::setTabOrder(focusOrder[i - 1], focusOrder[i]);
    txtDbOld->setFocus(Qt::OtherFocusReason);
}

}  // namespace riapri::window
