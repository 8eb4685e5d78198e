/*
 * Builds the modal dialog in which the operator picks a safety copy of the data folder to restore,
 * either whole or for a single company, and reads the choice back out of it. makeRestoreDialog
 * lists the copies newest first; a copy that is not whole is shown but cannot be chosen. It also
 * lists, for information only, the folders set aside inside company folders, and adds the
 * whole-or-one-company radio buttons with the company combo. choiceIn finds these widgets again by
 * the object names given here, so both functions must use the same names. askRestore returns a
 * choice only when the dialog was accepted with a copy selected.
 */
#include "app/window/restore_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "run/layout.h"

namespace riapri::window {

namespace {

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

// With no operation recorded, the same text is shown as in the fallback after the switch; that
// fallback covers a value outside the listed cases.
QString madeByText(const std::optional<report::Operation>& operation) {
    if (!operation) return QStringLiteral("non indicata");
    switch (*operation) {
        case report::Operation::Opening:
            return QStringLiteral("riapertura archivi");
        case report::Operation::Recarry:
            return QStringLiteral("nuovo riporto giacenze");
        case report::Operation::UndoOpening:
            return QStringLiteral("annullamento apertura");
        case report::Operation::CompanyRestore:
            return QStringLiteral("ripristino di un'azienda");
        case report::Operation::DataFolderRestore:
            return QStringLiteral("ripristino della cartella dati");
    }
    return QStringLiteral("non indicata");
}

// Compares against the layout's words; any other word is shown as it stands.
QString setAsideWhy(const std::string& word) {
    if (word == layout::UndoneYearWord) return QStringLiteral("apertura annullata");
    if (word == layout::ReplacedYearWord) return QStringLiteral("sostituita da un ripristino");
    if (word == layout::FailedYearWord) return QStringLiteral("apertura non riuscita");
    return text(word);
}

// The dialog parents the list and so deletes it. Single selection leaves choiceIn at most one
// selected row.
QTreeWidget* listOf(QDialog& dialog, const char* name, const QStringList& columns) {
    auto* list = new QTreeWidget(&dialog);
    list->setObjectName(QString::fromLatin1(name));
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return list;
}

// The day a safety copy was made, as its name says it (Copia_dati_ddmmyyyy, "_2"...): the date
// the operator chose it by. Empty for a name of another form.
QString dayInName(const std::string& name, const std::string& prefix) {
    // safetyCopyName decides whether the name has the expected form. Only then are the eight
    // characters after the prefix cut 2/2/4 and joined with slashes, and any "_2" suffix is
    // dropped.
    if (!safetyCopyName(name, prefix)) return {};
    const QString day = text(name.substr(prefix.size(), 8));
    return day.mid(0, 2) + QLatin1Char('/') + day.mid(2, 2) + QLatin1Char('/') + day.mid(4, 4);
}

void fillCopies(QTreeWidget& list, const std::vector<SafetyCopySource>& copies, const std::string& prefix) {
    // Used with DataSizeTraditionalFormat, so sizes count in powers of 1024 with one decimal and
    // an Italian comma: 1,572,864 bytes shows as "1,5 MB".
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    // Newest first: the copy made before the last operation is the one most often wanted.
    for (auto copy = copies.rbegin(); copy != copies.rend(); ++copy) {
        auto* row = new QTreeWidgetItem(&list);
        row->setText(0, text(copy->name));
        row->setText(1, dayInName(copy->name, prefix));
        row->setText(
            2, italian.formattedDataSize(static_cast<qint64>(copy->bytes), 1, QLocale::DataSizeTraditionalFormat));
        row->setText(3, madeByText(copy->madeBy));
        row->setText(4, copy->notWhole.empty() ? QStringLiteral("completa") : text(copy->notWhole));
        // The file time apart from the copy's date: a copy moved or copied again has a later one.
        row->setText(5, QDateTime::fromSecsSinceEpoch(copy->made).toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        // The name kept in UserRole is what choiceIn returns, so the text in column 0 can change
        // without changing the choice.
        row->setData(0, Qt::UserRole, text(copy->name));
        // A copy the restore would refuse is shown, with why, but cannot be chosen.
        if (!copy->notWhole.empty()) row->setFlags(row->flags() & ~Qt::ItemIsSelectable & ~Qt::ItemIsEnabled);
    }
}

void fillSetAside(QTreeWidget& list, const std::vector<SetAsideSource>& setAside) {
    for (const SetAsideSource& folder : setAside) {
        auto* row = new QTreeWidgetItem(&list);
        row->setText(0, QStringLiteral("N. %1").arg(folder.company));
        row->setText(1, text(folder.name));
        row->setText(2, text(folder.setAsideAt));
        row->setText(3, setAsideWhy(folder.word));
    }
}

}  // namespace

std::unique_ptr<QDialog> makeRestoreDialog(const RestoreSources& sources, const std::vector<CompanyOverview>& companies,
                                           QWidget* parent) {
    // The dialog owns every widget created with it as parent, so the returned pointer is the only
    // thing to free.
    auto dialog = std::make_unique<QDialog>(parent);
    dialog->setObjectName(QStringLiteral("dlgRipristino"));
    dialog->setWindowTitle(QStringLiteral("Ripristina da copia"));
    dialog->setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(dialog.get());

    layout->addWidget(new QLabel(QStringLiteral("Copie di salvataggio della cartella dati:"), dialog.get()));
    QTreeWidget* copies =
        listOf(*dialog, "lstCopie",
               {QStringLiteral("Copia"), QStringLiteral("Data della copia"), QStringLiteral("Dimensione"),
                QStringLiteral("Fatta da"), QStringLiteral("Stato"), QStringLiteral("Data del file")});
    fillCopies(*copies, sources.copies, sources.place.copyPrefix);
    layout->addWidget(copies);

    layout->addWidget(new QLabel(QStringLiteral("Cartelle messe da parte nelle cartelle delle aziende (restano dove "
                                                "sono: un anno torna dalla copia fatta prima):"),
                                 dialog.get()));
    QTreeWidget* setAside = listOf(*dialog, "lstMessiDaParte",
                                   {QStringLiteral("Azienda"), QStringLiteral("Cartella"),
                                    QStringLiteral("Messa da parte il"), QStringLiteral("Perché")});
    // Nothing here can be selected: choiceIn reads only the copies list.
    setAside->setSelectionMode(QAbstractItemView::NoSelection);
    fillSetAside(*setAside, sources.setAside);
    layout->addWidget(setAside);

    auto* whole = new QRadioButton(QStringLiteral("Tutta la cartella dati"), dialog.get());
    whole->setObjectName(QStringLiteral("optTutto"));
    // Checked from the start, so the choice carries no company unless the operator switches to one
    // company.
    whole->setChecked(true);
    auto* one = new QRadioButton(QStringLiteral("Una sola azienda:"), dialog.get());
    one->setObjectName(QStringLiteral("optAzienda"));
    auto* company = new QComboBox(dialog.get());
    company->setObjectName(QStringLiteral("cmbAzienda"));
    // Each item carries the company number as its data, which choiceIn reads with
    // currentData().toInt().
    for (const CompanyOverview& each : companies) company->addItem(text(each.shown()), each.number);
    company->setEnabled(false);
    // With no companies, a single-company restore cannot be picked. The combo follows the
    // one-company button through its toggled signal.
    one->setEnabled(!companies.empty());
    QObject::connect(one, &QRadioButton::toggled, company, &QComboBox::setEnabled);
    layout->addWidget(whole);
    layout->addWidget(one);
    layout->addWidget(company);

    auto* buttons = new QDialogButtonBox(dialog.get());
    QPushButton* restore = buttons->addButton(QStringLiteral("Ripristina..."), QDialogButtonBox::AcceptRole);
    restore->setObjectName(QStringLiteral("cmdRipristinaScelta"));
    // Stays off until a copy row is selected, so accepting always implies a selection.
    restore->setEnabled(false);
    QPushButton* close = buttons->addButton(QStringLiteral("Chiudi"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("cmdChiudiRipristino"));
    // Nothing is restored by a stray Enter: closing is the default.
    close->setDefault(true);
    // The lambda is tied to restore as its context, so the connection ends if that button is
    // destroyed.
    QObject::connect(copies, &QTreeWidget::itemSelectionChanged, restore,
                     [copies, restore] { restore->setEnabled(!copies->selectedItems().isEmpty()); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
    layout->addWidget(buttons);
    // Keeps at least 640 by 420 even when the contents would fit in less.
    dialog->resize(dialog->sizeHint().expandedTo(QSize(640, 420)));
    return dialog;
}

std::optional<RestoreChoice> choiceIn(const QDialog& dialog) {
    const auto* copies = dialog.findChild<QTreeWidget*>(QStringLiteral("lstCopie"));
    // No choice when the list is missing or no row is selected.
    if (!copies || copies->selectedItems().isEmpty()) return std::nullopt;
    RestoreChoice choice;
    choice.copy = copies->selectedItems().front()->data(0, Qt::UserRole).toString().toStdString();
    const auto* one = dialog.findChild<QRadioButton*>(QStringLiteral("optAzienda"));
    const auto* company = dialog.findChild<QComboBox*>(QStringLiteral("cmbAzienda"));
    // The company is set only when the one-company button is checked and the combo has a current
    // item; otherwise the whole folder is meant.
    if (one && one->isChecked() && company && company->currentIndex() >= 0) {
        choice.company = company->currentData().toInt();
    }
    return choice;
}

std::optional<RestoreChoice> askRestore(const RestoreSources& sources, const std::vector<CompanyOverview>& companies,
                                        QWidget* parent) {
    const auto dialog = makeRestoreDialog(sources, companies, parent);
    // exec blocks until the dialog closes. Closing or rejecting it gives no choice.
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    return choiceIn(*dialog);
}

}  // namespace riapri::window
