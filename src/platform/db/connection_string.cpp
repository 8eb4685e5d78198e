/*
 * Reads and writes Jet connection strings. parseConnectionString walks the text pair by pair: it
 * trims blanks, skips stray ';', splits each key at the first '=' and lets readValue consume one
 * quoted or bare value and the ';' after it. Known keys fill ConnectionSettings, keys of the
 * provider that change nothing are dropped, and any other key raises. The provider is checked only
 * once the whole string has been read. connectionValue goes the other way for one value, quoting
 * it so that readValue gives it back unchanged.
 */
#include "platform/db/connection_string.h"

#include "platform/db/detail/ascii.h"
#include "platform/db/detail/errors.h"
#include "platform/error.h"
#include "platform/error_codes.h"

namespace riapri::db {

namespace {

// Only spaces and tabs count as blanks.
std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

[[noreturn]] void raiseMalformed() {
    detail::raiseEngineFailure("The connection string is not in the form key=value;key=value.");
}

// Reads one value from `rest`, quoted or up to the next ';', and leaves `rest` after it.
std::string readValue(std::string_view& rest) {
    rest = trimBlanks(rest);
    // Inside a quoted value a doubled quote stands for one quote, so 'it''s' reads as it's.
    if (!rest.empty() && (rest.front() == '"' || rest.front() == '\'')) {
        const char quote = rest.front();
        std::string value;
        std::size_t at = 1;
        for (;;) {
            // Text that ends before the closing quote raises.
            if (at >= rest.size()) raiseMalformed();
            if (rest[at] == quote) {
                if (at + 1 < rest.size() && rest[at + 1] == quote) {
                    value += quote;
                    at += 2;
                    continue;
                }
                ++at;
                break;
            }
            value += rest[at++];
        }
        rest.remove_prefix(at);
        rest = trimBlanks(rest);
        // After the closing quote only blanks and then ';' or the end may follow, so "a"b raises.
        if (!rest.empty() && rest.front() != ';') raiseMalformed();
        if (!rest.empty()) rest.remove_prefix(1);
        return value;
    }
    // A bare value runs to the next ';' and is trimmed: " x y ;z" gives "x y" and leaves "z".
    const std::size_t end = rest.find(';');
    std::string value(trimBlanks(rest.substr(0, end)));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return value;
}

}  // namespace

ConnectionSettings parseConnectionString(std::string_view text) {
    ConnectionSettings settings;
    bool providerGiven = false;
    std::string_view rest = text;
    while (!trimBlanks(rest).empty()) {
        rest = trimBlanks(rest);
        if (rest.front() == ';') {
            rest.remove_prefix(1);
            continue;
        }
        const std::size_t equals = rest.find('=');
        // A trailing piece with no '=', as in "Provider=x;junk", raises.
        if (equals == std::string_view::npos) raiseMalformed();
        const std::string_view key = trimBlanks(rest.substr(0, equals));
        rest.remove_prefix(equals + 1);
        std::string value = readValue(rest);
        using detail::equalsNoCase;
        if (equalsNoCase(key, "Provider")) {
            settings.provider = std::move(value);
            providerGiven = true;
        } else if (equalsNoCase(key, "Data Source")) {
            settings.dataSource = std::move(value);
        } else if (equalsNoCase(key, "User ID")) {
            settings.userId = std::move(value);
        } else if (equalsNoCase(key, "Password")) {
            settings.password = std::move(value);
        } else if (equalsNoCase(key, "Jet OLEDB:System database")) {
            settings.systemDatabase = std::move(value);
        } else if (equalsNoCase(key, "Mode")) {
            // Only "Read" (any case, blanks around) makes the connection read-only; "ReadWrite" or
            // "Read Write" leave it false. A later Mode key overrides an earlier one.
            settings.readOnly = equalsNoCase(trimBlanks(value), "Read");
        } else if (equalsNoCase(key, "Persist Security Info") || detail::startsWithNoCase(key, "Jet OLEDB:")) {
            // Settings of the provider that change nothing here.
        } else {
            // An unknown key raises at once, before the provider is checked.
            detail::raiseEngineFailure("Could not find installable ISAM.");
        }
    }
    // A Provider key whose value is empty or names another provider fails here just as a missing
    // one does.
    if (!providerGiven || !detail::equalsNoCase(settings.provider, "Microsoft.Jet.OLEDB.4.0")) {
        throw Error(errc::ProviderNotFound, "Provider cannot be found. It may not be properly installed.");
    }
    return settings;
}

bool connectionCanCarry(std::string_view value) {
    for (const char c : value) {
        // The cast to unsigned char lets bytes from 0x80 up through, so UTF-8 text passes; only
        // bytes below 0x20 and DEL are refused.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
    return true;
}

std::string connectionValue(std::string_view value) {
    if (!connectionCanCarry(value)) {
        throw Error(errc::InvalidArgument, "A connection string cannot carry a value holding a control character.");
    }
    // A value is plain when it holds no ';', has no blank at either end and does not start with a
    // quote. "a b" stays as it is; " x" becomes "\" x\"", and a;"b becomes "a;""b".
    const bool plain = value.find(';') == std::string_view::npos && trimBlanks(value).size() == value.size() &&
                       (value.empty() || (value.front() != '"' && value.front() != '\''));
    if (plain) return std::string(value);
    std::string quoted = "\"";
    for (const char c : value) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

}  // namespace riapri::db
