#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QObject>
#include <QPointer>

#include "app/window/application_pointer.h"
#include "app/window/control.h"
#include "app/window/message_box.h"
#include "app/window/restore_dialog.h"
#include "run/operator.h"

class QWidget;

namespace riapri::window {

// What an operation told the window since its last batch: the newest progress text, the event
// list's new entries in order, and the newest figures. A run tells hundreds of thousands of
// things; the window shows them a batch at a time.
struct ProgressBatch {
    struct Figures {
        ProgressUnit unit;
        std::uint64_t done;
        std::uint64_t total;
    };
    struct Companies {
        int treated;
        int toTreat;
    };
    std::optional<std::string> progressText;
    std::vector<std::string> entries;
    std::optional<Figures> figures;
    std::optional<Companies> companies;

    bool empty() const { return !progressText && entries.empty() && !figures && !companies; }
};

// Answers a typed confirmation or a line asked for in place of the operator (the tests'
// scripted operator): given the prompt, the text typed, or nothing when cancelled.
using TextAnswerer = std::function<std::optional<std::string>(const std::string& prompt)>;

// The window's side of an operation: everything the operation tells, put on the controls (found by
// their object names), and the questions it asks, put to the operator. It lives on the window's
// thread and is only ever called there; the operation reaches it through WindowOperator.
class OperationView final : public QObject {
    Q_OBJECT

public:
    OperationView(QWidget& window, MessageAnswerer answerer);

    void show(const ProgressBatch& batch);
    // Each event on the controls that show it: the progress marks, the company labels, the close
    // button and the year boxes. The operation buttons are the window's own (FrmRiapri).
    void notify(const RunEvent& event);
    void setPointer(Pointer pointer) { pointer_.set(pointer); }

    // Message boxes go to the answerer when one is given, else to a modal box over the window;
    // while one waits for its answer the pointer is the ordinary arrow.
    MessageAnswer messageBox(const std::string& text, MessageStyle style, const std::string& title);
    // A line the operator types in a small dialog over the window, or nothing when cancelled.
    std::optional<std::string> askText(const std::string& prompt, const std::string& title);
    // The confirmation the operator gives by typing `expected`: true only when what was typed,
    // spaces aside, is `expected`.
    bool confirmTyped(const std::string& text, const std::string& expected);
    void setTextAnswerer(TextAnswerer answerer) { textAnswerer_ = std::move(answerer); }
    // What to restore, chosen by the operator in the restore dialog, or nothing.
    std::optional<RestoreChoice> chooseRestore(const RestoreSources& sources,
                                               const std::vector<CompanyOverview>& companies);

    // Shows the entries the event list was given so far, as the list would at its next turn.
    void showAppended();

    // The operation is over: the bar and the company count go, and the event list shows its
    // newest entry, the outcome; the hourglass a failed step left goes too.
    void endProgress();

private:
    template <class Widget>
    Widget& named(std::string_view objectName) const;
    template <class Widget>
    Widget& control(Control which) const;
    void setTicked(Control checkBox, bool ticked);
    void setText(Control label, const std::string& text);

    QWidget& window_;
    // The controls found so far: a batch reaches some of them every time, and a search of the
    // window's children by name each time would cost more than showing the batch.
    mutable std::map<Control, QPointer<QWidget>> found_;
    MessageAnswerer answerer_;
    TextAnswerer textAnswerer_;
    ApplicationPointer pointer_;
};

}  // namespace riapri::window
