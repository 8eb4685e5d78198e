#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractListModel>
#include <QListView>
#include <QTimer>

namespace riapri::window {

// The entries of the event list, held as one run of UTF-8 text and the end of each entry: an
// entry costs its bytes and one offset, and appending one costs no more than copying it. The
// views learn of new entries only when they are published, in one batch, so a run that appends
// hundreds of thousands of entries between two paints pays for one insertion per paint.
class EventListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void append(std::string_view entry);
    // Makes the entries appended since the last call known to the views; false when there were none.
    bool publish();
    // Every entry appended, published or not.
    std::size_t size() const { return ends_.size(); }
    std::string_view entry(std::size_t row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::string text_;
    std::vector<std::size_t> ends_;
    int published_ = 0;
};

// The event list `lstEventi`: entries are only appended. While the operator has left it at its
// end it follows the newest entry; scrolled elsewhere it stays where it was put, and it follows
// again once scrolled back to the end. The view lays out every row again whenever rows are
// added, which grows with the list: once a showing takes a millisecond or more (well over a
// hundred thousand entries), new entries are shown no sooner than twenty times the last showing
// took, so that a long list costs the run no more than a twentieth of its time. A shorter list
// shows its entries at every chance.
class EventList final : public QListView {
    Q_OBJECT

public:
    explicit EventList(QWidget* parent = nullptr);

    // Appends an entry; the list shows it the next time the window processes its events.
    void append(std::string_view entry);
    // Shows the entries appended so far, following them when the list was at its end.
    void showAppended();
    // Shows the entries appended so far and the newest of them, wherever the list was.
    void showNewest();
    const EventListModel& entries() const { return model_; }
    // From how long a showing holds the next one back; tests lower it to see it happen.
    void setHoldingFrom(std::chrono::microseconds cost) { holdingFrom_ = cost; }

private:
    EventListModel model_;
    bool showPosted_ = false;
    std::chrono::steady_clock::time_point notBefore_{};
    std::chrono::microseconds holdingFrom_{1000};
    QTimer later_;
};

}  // namespace riapri::window
