#include "app/window/window_operator.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QWidget>

#include "app/window/event_list.h"
#include "app/window/window_controls.h"
#include "platform/error.h"
#include "platform/error_codes.h"

namespace riapri::window {

WindowOperator::WindowOperator(QWidget& window, MessageAnswerer answerer)
    : window_(window), answerer_(std::move(answerer)) {}

template <class Widget>
Widget& WindowOperator::named(std::string_view plain) const {
    const QString name = QString::fromLatin1(plain.data(), static_cast<qsizetype>(plain.size()));
    auto* widget = window_.findChild<Widget*>(name, Qt::FindDirectChildrenOnly);
    if (!widget) {
        throw Error(errc::InvalidArgument, "the window has no control " + name.toStdString() + " of that kind");
    }
    return *widget;
}

template <class Widget>
Widget& WindowOperator::control(Control which) const {
    QPointer<QWidget>& known = found_[which];
    if (auto* widget = qobject_cast<Widget*>(known.data())) return *widget;
    Widget& widget = named<Widget>(objectName(which));
    known = &widget;
    return widget;
}

MsgAnswer WindowOperator::messageBox(const std::string& text, MsgStyle style, const std::string& title) {
    // What the run reported up to the box is in view while it waits.
    showPending();
    const ApplicationPointer::ArrowWhileAsking arrow(pointer_);
    if (answerer_) return answerer_(text, style, title);
    return showMessageBox(text, style, title, &window_);
}

std::optional<std::string> WindowOperator::askText(const std::string& prompt, const std::string& title) {
    showPending();
    const ApplicationPointer::ArrowWhileAsking arrow(pointer_);
    if (textAnswerer_) return textAnswerer_(prompt);
    bool given = false;
    const QString typed = QInputDialog::getText(&window_, QString::fromStdString(title), QString::fromStdString(prompt),
                                                QLineEdit::Normal, QString(), &given);
    if (!given) return std::nullopt;
    return typed.toStdString();
}

bool WindowOperator::confirmTyped(const std::string& text, const std::string& expected) {
    const std::optional<std::string> typed =
        askText(text + "\n\nPer confermare digitare il numero dell'azienda:", "Terval");
    return typed && QString::fromStdString(*typed).trimmed().toStdString() == expected;
}

void WindowOperator::showProgressText(const std::string& text) {
    if (progressHeld_) {
        progressText_ = text;
        return;
    }
    control<QLabel>(Control::lblArt).setText(QString::fromStdString(text));
}

void WindowOperator::holdProgress(bool held) {
    progressHeld_ = held;
    if (!held) showPending();
}

void WindowOperator::appendEvent(const std::string& entry) {
    // Held until the window next processes its events: only then can the list be painted.
    control<EventList>(Control::lstEventi).append(entry);
}

void WindowOperator::showProgress(ProgressUnit unit, std::uint64_t done, std::uint64_t total) {
    // Kept until the window next processes its events: a bar set at every article would repaint
    // at every article.
    progress_ = Progress{unit, done, total};
}

void WindowOperator::showCompanies(int treated, int toTreat) { companies_ = Companies{treated, toTreat}; }

void WindowOperator::showPending() {
    if (progressText_) {
        control<QLabel>(Control::lblArt).setText(QString::fromStdString(*progressText_));
        progressText_.reset();
    }
    control<EventList>(Control::lstEventi).showAppended();
    if (progress_) {
        auto& bar = named<QProgressBar>(ProgressBarName);
        // The bar counts in int: bytes are shown in kibibytes, so a copy of up to 2 TiB fits.
        const bool bytes = progress_->unit == ProgressUnit::Bytes;
        const auto scaled = [bytes](std::uint64_t value) {
            return static_cast<int>(bytes ? (value + 1023) / 1024 : value);
        };
        const QString format = bytes ? QStringLiteral("copia %p%") : QStringLiteral("%v di %m");
        if (bar.format() != format) bar.setFormat(format);
        bar.setRange(0, scaled(progress_->total));
        bar.setValue(scaled(std::min(progress_->done, progress_->total)));
        bar.setVisible(true);
        progress_.reset();
    }
    if (companies_) {
        auto& label = named<QLabel>(CompanyCountName);
        label.setText(QStringLiteral("Aziende %1 di %2").arg(companies_->treated).arg(companies_->toTreat));
        label.setVisible(true);
        companies_.reset();
    }
}

void WindowOperator::endProgress() {
    progress_.reset();
    companies_.reset();
    named<QProgressBar>(ProgressBarName).setVisible(false);
    named<QLabel>(CompanyCountName).setVisible(false);
    control<EventList>(Control::lstEventi).showNewest();
}

void WindowOperator::setTicked(Control checkBox, bool ticked) { control<QCheckBox>(checkBox).setChecked(ticked); }

void WindowOperator::setText(Control label, const std::string& text) {
    control<QLabel>(label).setText(QString::fromStdString(text));
}

void WindowOperator::notify(const RunEvent& event) {
    switch (event.kind) {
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
            setTicked(Control::chkRipristinoMagazzino, true);
            // The run button comes back once a stock is recomputed; the window itself keeps a second
            // run from starting over this one.
            control<QWidget>(Control::cmd).setEnabled(true);
            break;
        case RunEvent::Kind::OpeningArchivePurged:
            setTicked(Control::chkInizializzazione, true);
            break;
        case RunEvent::Kind::OpeningMovementsWritten:
            setTicked(Control::chkCreazioneMagazzino, true);
            break;
    }
}

RunOptions WindowOperator::chosenOptions() const {
    RunOptions options;
    options.source = control<QComboBox>(Control::cmbSorgente).currentIndex() == 0 ? Source::Local : Source::Server;
    options.olderLayout = control<QCheckBox>(Control::chkZeta).isChecked();
    options.log = control<QCheckBox>(Control::chklog).isChecked();
    return options;
}

void WindowOperator::setPointer(Pointer pointer) { pointer_.set(pointer); }

void WindowOperator::yield() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastYield_ < eventInterval_) return;
    lastYield_ = now;
    showPending();
    QCoreApplication::processEvents();
}

void WindowOperator::requestClose() { window_.close(); }

// Leaves every event loop, the main one included; the window gets no close event.
void WindowOperator::endApplication() { QCoreApplication::exit(0); }

}  // namespace riapri::window
