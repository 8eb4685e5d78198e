/*
 * Carries an operation's dialogue with the operator from its own thread to the window's thread.
 * What is told gathers in a batch that the queued batchReady signal sends. It goes at once unless
 * progress is held, else at yield once the interval has passed. An event, a pointer change, a
 * question, a close or the end always sends the gathered batch first, so the window sees things in
 * the order they were told. Questions run on the window's thread through a blocking queued call,
 * or directly when already there.
 */
#include "app/window/window_operator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QThread>
#include <QWidget>

namespace riapri::window {

WindowOperator::WindowOperator(QWidget& window, MessageAnswerer answerer)
    : window_(window), view_(window, std::move(answerer)) {
    // Queued connections copy their arguments, which Qt can do only for registered metatypes.
    qRegisterMetaType<ProgressBatch>();
    qRegisterMetaType<OperationEnd>();
    qRegisterMetaType<RunEvent>();
    qRegisterMetaType<Pointer>();
    // Queued whatever thread tells: the view is called only from the window's event loop, in
    // the order things were told.
    connect(this, &WindowOperator::batchReady, &view_, &OperationView::show, Qt::QueuedConnection);
    connect(this, &WindowOperator::eventHappened, &view_, &OperationView::notify, Qt::QueuedConnection);
    connect(this, &WindowOperator::pointerChanged, &view_, &OperationView::setPointer, Qt::QueuedConnection);
    connect(this, &WindowOperator::closeRequested, &window_, &QWidget::close, Qt::QueuedConnection);
    // Leaves every event loop, the main one included; the window gets no close event.
    connect(
        this, &WindowOperator::applicationEndRequested, &view_, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
}

template <class Answer, class Ask>
Answer WindowOperator::askOnWindowThread(Ask ask, Answer unanswered) {
    // What was told before the question is in view while it waits.
    sendBatch();
    // On the window's own thread, a blocking queued call to the same thread would deadlock, so the
    // question is asked directly.
    if (QThread::currentThread() == view_.thread()) return ask();
    // windowGone_ is atomic because the window's thread sets it while the operation's thread reads
    // it here.
    if (windowGone_) return unanswered;
    Answer answer = unanswered;
    // A question left unanswered because the window went away releases the wait all the same.
    QMetaObject::invokeMethod(
        &view_, [&answer, &ask] { answer = ask(); }, Qt::BlockingQueuedConnection);
    return answer;
}

MessageAnswer WindowOperator::messageBox(const std::string& text, MessageStyle style, const std::string& title) {
    // A dismissed Yes/No question counts as No, and any other style counts as Ok.
    const MessageAnswer dismissed = style == MessageStyle::YesNoExclamation ? MessageAnswer::No : MessageAnswer::Ok;
    return askOnWindowThread([&] { return view_.messageBox(text, style, title); }, dismissed);
}

bool WindowOperator::confirmTyped(const std::string& text, const std::string& expected) {
    return askOnWindowThread([&] { return view_.confirmTyped(text, expected); }, false);
}

std::optional<std::string> WindowOperator::askText(const std::string& prompt, const std::string& title) {
    return askOnWindowThread([&] { return view_.askText(prompt, title); }, std::optional<std::string>());
}

std::optional<RestoreChoice> WindowOperator::chooseRestore(const RestoreSources& sources,
                                                           const std::vector<CompanyOverview>& companies) {
    return askOnWindowThread([&] { return view_.chooseRestore(sources, companies); }, std::optional<RestoreChoice>());
}

void WindowOperator::sendBatch() {
    // The time is taken even when nothing is sent, so yield measures its interval from the last
    // chance to send.
    lastBatch_ = std::chrono::steady_clock::now();
    if (batch_.empty()) return;
    emit batchReady(batch_);
    // The queued signal holds its own copy, so the batch can be cleared for the next tells.
    batch_ = ProgressBatch();
}

void WindowOperator::showProgressText(const std::string& text) {
    // Only the latest progress text is kept while held, whereas appended entries all pile up.
    batch_.progressText = text;
    if (!progressHeld_) sendBatch();
}

void WindowOperator::appendEvent(const std::string& entry) {
    batch_.entries.push_back(entry);
    if (!progressHeld_) sendBatch();
}

void WindowOperator::holdProgress(bool held) {
    progressHeld_ = held;
    // Releasing the hold sends what gathered while it was on.
    if (!held) sendBatch();
}

// Figures come at every article or block copied: they ride with the next batch.
void WindowOperator::showProgress(ProgressUnit unit, std::uint64_t done, std::uint64_t total) {
    // Each call replaces the figures before, so a batch carries only the latest.
    batch_.figures = ProgressBatch::Figures{unit, done, total};
}

void WindowOperator::showCompanies(int treated, int toTreat) {
    batch_.companies = ProgressBatch::Companies{treated, toTreat};
    if (!progressHeld_) sendBatch();
}

void WindowOperator::notify(const RunEvent& event) {
    sendBatch();
    emit eventHappened(event);
}

void WindowOperator::setPointer(Pointer pointer) {
    sendBatch();
    emit pointerChanged(pointer);
}

void WindowOperator::yield() {
    // With the 15 ms interval, a yield 10 ms after the last send sends nothing, and one at 16 ms
    // sends.
    if (std::chrono::steady_clock::now() - lastBatch_ >= eventInterval_) sendBatch();
}

void WindowOperator::requestClose() {
    sendBatch();
    emit closeRequested();
}

void WindowOperator::endApplication() {
    sendBatch();
    emit applicationEndRequested();
}

void WindowOperator::finish(OperationEnd end) {
    // The hold is cleared so that whatever is told after the end is sent at once.
    progressHeld_ = false;
    sendBatch();
    emit operationFinished(end);
}

RunOptions WindowOperator::chosenOptions() const {
    // Converts the control's name to a QString using the view's explicit length, so no terminating
    // null is needed.
    const auto name = [](Control which) {
        const std::string_view plain = window::objectName(which);
        return QString::fromLatin1(plain.data(), static_cast<qsizetype>(plain.size()));
    };
    const auto* source = window_.findChild<QComboBox*>(name(Control::cmbSorgente));
    const auto* zeta = window_.findChild<QCheckBox*>(name(Control::chkZeta));
    const auto* log = window_.findChild<QCheckBox*>(name(Control::chklog));
    RunOptions options;
    // Index 0 is LOCAL, the first item of the source list; a missing list counts as SERVER, and a
    // missing check box counts as unchecked.
    options.source = source && source->currentIndex() == 0 ? Source::Local : Source::Server;
    options.olderLayout = zeta && zeta->isChecked();
    options.log = log && log->isChecked();
    return options;
}

}  // namespace riapri::window
