/*
 * Puts what an operation reports on the window's controls and puts its questions to the operator.
 * Controls are found among the window's direct children by object name. Those reached through a
 * Control are remembered in found_, while the progress bar and the company count are searched by
 * name on each use. A batch sets the progress text, appends entries, scales its figures onto the
 * bar and shows the company count; endProgress hides these again. Every question first shows the
 * appended entries and holds the arrow pointer while it waits.
 */
#include "app/window/operation_view.h"

#include <algorithm>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QString>
#include <QWidget>

#include "app/window/event_list.h"
#include "app/window/fitted_text.h"
#include "app/window/typed_answer_dialog.h"
#include "app/window/window_controls.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/text/italian_number.h"

namespace riapri::window {

OperationView::OperationView(QWidget& window, MessageAnswerer answerer)
    : window_(window), answerer_(std::move(answerer)) {}

template <class Widget>
Widget& OperationView::named(std::string_view plain) const {
    // A string_view need not end in a null, so its length is passed explicitly.
    const QString name = QString::fromLatin1(plain.data(), static_cast<qsizetype>(plain.size()));
    // Only direct children are searched, and findChild also filters by kind, so a control inside
    // another widget, or one of another kind with the right name, is not found and the Error below
    // is thrown.
    auto* widget = window_.findChild<Widget*>(name, Qt::FindDirectChildrenOnly);
    if (!widget) {
        throw Error(errc::InvalidArgument, "the window has no control " + name.toStdString() + " of that kind");
    }
    return *widget;
}

template <class Widget>
Widget& OperationView::control(Control which) const {
    // The first lookup of a Control inserts an empty QPointer. A QPointer turns null when its
    // widget is destroyed, so the cast below fails and the name search runs again.
    QPointer<QWidget>& known = found_[which];
    if (auto* widget = qobject_cast<Widget*>(known.data())) return *widget;
    Widget& widget = named<Widget>(window::objectName(which));
    known = &widget;
    return widget;
}

void OperationView::show(const ProgressBatch& batch) {
    if (batch.progressText) {
        auto& label = control<QLabel>(Control::lblArt);
        setFittedText(label, QString::fromStdString(*batch.progressText), window_.font());
    }
    auto& list = control<EventList>(Control::lstEventi);
    for (const std::string& entry : batch.entries) list.append(entry);
    if (batch.figures) {
        auto& bar = named<QProgressBar>(ProgressBarName);
        // The bar counts in int: bytes are shown in kibibytes, so a copy of up to 2 TiB fits.
        const bool bytes = batch.figures->unit == ProgressUnit::Bytes;
        // Rounds up, so a copy of 1 byte shows as 1 KiB and one of 1,536 bytes as (1536 + 1023) /
        // 1024 = 2. Counts pass through unscaled.
        const auto scaled = [bytes](std::uint64_t value) {
            return static_cast<int>(bytes ? (value + 1023) / 1024 : value);
        };
        // Counts as the operator reads every figure: "12.000 di 150.000".
        const std::uint64_t done = std::min(batch.figures->done, batch.figures->total);
        const QString format =
            bytes ? QStringLiteral("copia %p%")
                  : QString::fromStdString(text::italianCount(static_cast<long long>(done)) + " di " +
                                           text::italianCount(static_cast<long long>(batch.figures->total)));
        if (bar.format() != format) bar.setFormat(format);
        // The range is set again on every batch because the total may differ from one batch to the
        // next.
        bar.setRange(0, scaled(batch.figures->total));
        bar.setValue(scaled(done));
        bar.setVisible(true);
    }
    if (batch.companies) {
        auto& label = named<QLabel>(CompanyCountName);
        label.setText(QStringLiteral("Aziende %1 di %2").arg(batch.companies->treated).arg(batch.companies->toTreat));
        label.setVisible(true);
    }
}

void OperationView::showAppended() { control<EventList>(Control::lstEventi).showAppended(); }

// Hides the bar and the count even when no batch ever showed them.
void OperationView::endProgress() {
    named<QProgressBar>(ProgressBarName).setVisible(false);
    named<QLabel>(CompanyCountName).setVisible(false);
    control<EventList>(Control::lstEventi).showNewest();
    // A step that stopped on a failure leaves the hourglass on; an idle window must not show it.
    pointer_.set(Pointer::Default);
}

MessageAnswer OperationView::messageBox(const std::string& text, MessageStyle style, const std::string& title) {
    // What the operation reported up to the box is in view while it waits.
    showAppended();
    const ApplicationPointer::ArrowWhileAsking arrow(pointer_);
    if (answerer_) return answerer_(text, style, title);
    return showMessageBox(text, style, title, &window_);
}

// The text answerer gets only the prompt; the title goes to the dialog alone.
std::optional<std::string> OperationView::askText(const std::string& prompt, const std::string& title) {
    control<EventList>(Control::lstEventi).showAppended();
    const ApplicationPointer::ArrowWhileAsking arrow(pointer_);
    if (textAnswerer_) return textAnswerer_(prompt);
    return askInDialog(prompt, title, &window_);
}

std::optional<RestoreChoice> OperationView::chooseRestore(const RestoreSources& sources,
                                                          const std::vector<CompanyOverview>& companies) {
    control<EventList>(Control::lstEventi).showAppended();
    const ApplicationPointer::ArrowWhileAsking arrow(pointer_);
    return askRestore(sources, companies, &window_);
}

bool OperationView::confirmTyped(const std::string& text, const std::string& expected) {
    // The text itself says what to type: the dialog adds no words of its own.
    const std::optional<std::string> typed = askText(text, "Terval");
    // Cancelling gives false. Leading and trailing spaces are dropped, so "  1234 " confirms an
    // expected "1234".
    return typed && QString::fromStdString(*typed).trimmed().toStdString() == expected;
}

void OperationView::setTicked(Control checkBox, bool ticked) { control<QCheckBox>(checkBox).setChecked(ticked); }

void OperationView::setText(Control label, const std::string& text) {
    control<QLabel>(label).setText(QString::fromStdString(text));
}

void OperationView::notify(const RunEvent& event) {
    switch (event.kind) {
        // The close button and the year boxes are locked for the run. RunOver gives back only the
        // close button: the boxes stay read-only and cmd stays off.
        case RunEvent::Kind::RunStarted:
            control<QWidget>(Control::cmd).setEnabled(false);
            control<QWidget>(Control::cmdChiudi).setEnabled(false);
            control<QLineEdit>(Control::txtDbNew).setReadOnly(true);
            control<QLineEdit>(Control::txtDbOld).setReadOnly(true);
            break;
        case RunEvent::Kind::RunOver:
            control<QWidget>(Control::cmdChiudi).setEnabled(true);
            break;
        case RunEvent::Kind::CompaniesFound:
            setText(Control::lblNumAzienda, std::to_string(event.number));
            break;
        case RunEvent::Kind::CompanyStarted:
            // The safety-copy mark is not in this list, so once ticked it stays ticked from one
            // company to the next.
            for (const Control mark : {Control::chkCreazioneMagazzino, Control::chkCreazioneMovimContabili,
                                       Control::chkInizializzazione, Control::chkRipristinoMagazzino}) {
                setTicked(mark, false);
            }
            setText(Control::lblAziendaLavorata, std::to_string(event.number));
            break;
        case RunEvent::Kind::CompanyNamed:
            setText(Control::lblAzienda, event.text);
            break;
        case RunEvent::Kind::SafetyCopyStarted:
            setTicked(Control::chkCopia, true);
            break;
        case RunEvent::Kind::StockRecomputed:
            // The run button stays off until the operation is over (FrmRiapri).
            setTicked(Control::chkRipristinoMagazzino, true);
            break;
        case RunEvent::Kind::OpeningArchivePurged:
            setTicked(Control::chkInizializzazione, true);
            break;
        case RunEvent::Kind::OpeningMovementsWritten:
            setTicked(Control::chkCreazioneMagazzino, true);
            break;
    }
}

}  // namespace riapri::window
