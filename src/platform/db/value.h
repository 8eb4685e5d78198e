#pragma once

#include <string>
#include <variant>

#include "platform/date_time.h"

namespace riapri::db {

// A field value as the database access layer hands it out: null, yes/no, integer, double, text
// or date/time. A database null is a value of its own that callers test with isNull().
class Value {
public:
    struct Null {
        bool operator==(const Null&) const = default;
    };

    Value() = default;
    Value(Null) {}
    Value(bool v) : data_(v) {}
    Value(int v) : data_(static_cast<long long>(v)) {}
    Value(long v) : data_(static_cast<long long>(v)) {}
    Value(long long v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(DateTime v) : data_(v) {}

    bool isNull() const { return std::holds_alternative<Null>(data_); }
    bool isBool() const { return std::holds_alternative<bool>(data_); }
    bool isInteger() const { return std::holds_alternative<long long>(data_); }
    bool isDouble() const { return std::holds_alternative<double>(data_); }
    bool isNumber() const { return isInteger() || isDouble() || isBool(); }
    bool isText() const { return std::holds_alternative<std::string>(data_); }
    bool isDate() const { return std::holds_alternative<DateTime>(data_); }

    // Conversions as the runtime makes them. A null raises 94 (invalid use of null); a text
    // that is no number raises 13 (type mismatch). Yes is -1 as a number.
    double toDouble() const;
    long long toInteger() const;
    // The text form: numbers in plain decimal, yes/no as "True"/"False", dates in storage form.
    // A null raises 94.
    std::string toText() const;

    const bool& asBool() const { return std::get<bool>(data_); }
    const long long& asInteger() const { return std::get<long long>(data_); }
    const double& asDouble() const { return std::get<double>(data_); }
    const std::string& asText() const { return std::get<std::string>(data_); }
    const DateTime& asDate() const { return std::get<DateTime>(data_); }

    bool operator==(const Value&) const = default;

private:
    std::variant<Null, bool, long long, double, std::string, DateTime> data_;
};

inline const Value Null{Value::Null{}};

}  // namespace riapri::db
