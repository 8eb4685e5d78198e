/*
 * Parses and formats DateTime values in three forms: storage "yyyy-mm-dd hh:mm:ss" or "hh:mm:ss",
 * numeric day/month or month/day texts, and compact ddmmyyyy. Each parser reads through a Reader
 * that consumes the text left to right and latches a failure flag. checked then rejects a failed
 * read, leftover text or an impossible date or time, so a parser returns either a whole valid
 * value or nothing.
 */
#include "platform/date_time.h"

#include <cstdio>

#include "platform/text/ascii.h"

namespace riapri {
namespace {

bool leapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Needs month 1 to 12 for the index; valid() checks the month before calling. Example:
    // February 2024 gives 29, February 1900 gives 28 (divisible by 100, not by 400).
    return month == 2 && leapYear(year) ? 29 : days[month - 1];
}

bool validTime(int hour, int minute, int second) {
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// Reads texts left to right; every read fails once one has failed.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // A number of minDigits to maxDigits decimal digits.
    int number(std::size_t minDigits, std::size_t maxDigits, std::size_t* digitsRead = nullptr) {
        int value = 0;
        std::size_t digits = 0;
        // Reading stops at maxDigits, so reading "2024" with at most 2 digits takes "20" and
        // leaves "24" for the next read.
        while (digits < maxDigits && at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
            value = value * 10 + (text_[at_++] - '0');
            ++digits;
        }
        // Too few digits only sets the flag; the partial value is still returned, and checked
        // discards it later.
        if (digits < minDigits) ok_ = false;
        if (digitsRead) *digitsRead = digits;
        return value;
    }
    bool skip(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!skip(c)) ok_ = false;
    }
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    bool atEnd() const { return at_ == text_.size(); }
    bool ok() const { return ok_; }

private:
    std::string_view text_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

std::optional<DateTime> checked(const DateTime& value, const Reader& reader) {
    // Requiring the end of the text rejects trailing characters, e.g. "2024-03-05x".
    if (!reader.ok() || !reader.atEnd() || !value.valid()) return std::nullopt;
    return value;
}

enum class Order { DayFirst, MonthFirst };

// "d/m/yyyy" or "m/d/yyyy" (one or two digits for day and month, '/', '-' or '.' used alike
// for both separators), optionally followed by a blank and "h:mm" or "h:mm:ss". A two-digit
// year falls in 1930-2029, as the runtime reads it.
std::optional<DateTime> fromNumericDate(std::string_view text, Order order) {
    Reader reader(text::trimBlanks(text));
    const int first = reader.number(1, 2);
    const char separator = reader.peek();
    if (separator != '/' && separator != '-' && separator != '.') return std::nullopt;
    // The second separator must match the first, so "1/2-2024" fails.
    reader.expect(separator);
    const int second = reader.number(1, 2);
    reader.expect(separator);
    std::size_t yearDigits = 0;
    int year = reader.number(2, 4, &yearDigits);
    // Only a two- or four-digit year is accepted: "29" becomes 2029 and "30" becomes 1930.
    if (yearDigits == 3) return std::nullopt;
    if (yearDigits == 2) year += year < 30 ? 2000 : 1900;

    // For "3/4/2024", DayFirst gives 3 April and MonthFirst gives 4 March.
    DateTime value =
        order == Order::DayFirst ? DateTime::date(year, second, first) : DateTime::date(year, first, second);
    // One or more blanks introduce the time. Minutes need two digits, so "9:5" fails. Seconds are
    // optional; without them they stay as DateTime::date set them.
    if (reader.skip(' ')) {
        while (reader.skip(' ')) {}
        value.hour = reader.number(1, 2);
        reader.expect(':');
        value.minute = reader.number(2, 2);
        if (reader.skip(':')) value.second = reader.number(2, 2);
    }
    return checked(value, reader);
}

// `value` as exactly `width` decimal digits at `to`.
void putDigits(char* to, int value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10) to[i] = static_cast<char>('0' + value % 10);
}

}  // namespace

// Written digit by digit: every movement a run writes stores two dates and a time.
std::string DateTime::toStorage() const {
    // The bounds check field widths only, so putDigits fits each field; month 13 still passes.
    // Values outside these widths, such as negatives, go through snprintf instead.
    const bool inRange = year >= 0 && year <= 9999 && month >= 0 && month <= 99 && day >= 0 && day <= 99 && hour >= 0 &&
                         hour <= 99 && minute >= 0 && minute <= 99 && second >= 0 && second <= 99;
    char text[32];
    if (!inRange) {
        if (timeOnly) {
            std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
        } else {
            std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
        }
        return text;
    }
    char* at = text;
    if (!timeOnly) {
        putDigits(at, year, 4);
        at[4] = '-';
        putDigits(at + 5, month, 2);
        at[7] = '-';
        putDigits(at + 8, day, 2);
        at[10] = ' ';
        at += 11;
    }
    putDigits(at, hour, 2);
    at[2] = ':';
    putDigits(at + 3, minute, 2);
    at[5] = ':';
    putDigits(at + 6, second, 2);
    // The length is 19 characters for date and time and 8 for a time alone.
    return std::string(text, static_cast<std::size_t>(at + 8 - text));
}

std::optional<DateTime> DateTime::fromStorage(std::string_view text) {
    Reader reader(text);
    // Only a text of exactly 8 characters is read as a time. Anything else must be a fixed-width
    // date, optionally followed by a full time.
    if (text.size() == 8) {  // "HH:MM:SS"
        const int hour = reader.number(2, 2);
        reader.expect(':');
        const int minute = reader.number(2, 2);
        reader.expect(':');
        const int second = reader.number(2, 2);
        return checked(timeOfDay(hour, minute, second), reader);
    }
    const int year = reader.number(4, 4);
    reader.expect('-');
    const int month = reader.number(2, 2);
    reader.expect('-');
    const int day = reader.number(2, 2);
    DateTime value = date(year, month, day);
    if (reader.skip(' ')) {
        value.hour = reader.number(2, 2);
        reader.expect(':');
        value.minute = reader.number(2, 2);
        reader.expect(':');
        value.second = reader.number(2, 2);
    }
    return checked(value, reader);
}

std::optional<DateTime> DateTime::fromDayMonthYear(std::string_view text) {
    return fromNumericDate(text, Order::DayFirst);
}

std::optional<DateTime> DateTime::fromMonthDayYear(std::string_view text) {
    return fromNumericDate(text, Order::MonthFirst);
}

std::string DateTime::ddmmyyyy() const {
    char text[16];
    // 5 March 2024 gives "05032024".
    std::snprintf(text, sizeof text, "%02d%02d%04d", day, month, year);
    return text;
}

bool DateTime::valid() const {
    if (!validTime(hour, minute, second)) return false;
    // A time-only value is not checked for its date fields.
    if (timeOnly) return true;
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

}  // namespace riapri
