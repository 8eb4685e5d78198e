#include "app/window/event_list.h"

#include <QScrollBar>

namespace riapri::window {

void EventListModel::append(std::string_view entry) {
    text_.append(entry);
    ends_.push_back(text_.size());
}

bool EventListModel::publish() {
    const int appended = static_cast<int>(ends_.size());
    if (appended == published_) return false;
    beginInsertRows(QModelIndex(), published_, appended - 1);
    published_ = appended;
    endInsertRows();
    return true;
}

std::string_view EventListModel::entry(std::size_t row) const {
    const std::size_t begin = row == 0 ? 0 : ends_[row - 1];
    return std::string_view(text_).substr(begin, ends_[row] - begin);
}

int EventListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : published_; }

QVariant EventListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= published_) return {};
    const std::string_view text = entry(static_cast<std::size_t>(index.row()));
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

EventList::EventList(QWidget* parent) : QListView(parent) {
    setModel(&model_);
    // Rows of one height: the list lays out and scrolls in constant time, whatever its length.
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    later_.setSingleShot(true);
    connect(&later_, &QTimer::timeout, this, &EventList::showAppended);
}

void EventList::append(std::string_view entry) {
    model_.append(entry);
    // One posted call per batch of entries, however many are appended before it runs.
    if (showPosted_) return;
    showPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            showPosted_ = false;
            showAppended();
        },
        Qt::QueuedConnection);
}

void EventList::showAppended() {
    using namespace std::chrono;
    const auto start = steady_clock::now();
    if (start < notBefore_) {
        if (!later_.isActive()) later_.start(ceil<milliseconds>(notBefore_ - start));
        return;
    }
    const QScrollBar& bar = *verticalScrollBar();
    const bool atEnd = bar.value() >= bar.maximum();
    if (!model_.publish()) return;
    // Laid out here rather than at the next paint, so that the time it takes is known.
    executeDelayedItemsLayout();
    if (atEnd) scrollToBottom();
    const auto cost = steady_clock::now() - start;
    if (cost >= holdingFrom_) notBefore_ = start + cost * 20;
}

void EventList::showNewest() {
    later_.stop();
    model_.publish();
    scrollToBottom();
}

}  // namespace riapri::window
