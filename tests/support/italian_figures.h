#pragma once

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// What the tests expect of the figures the operator reads, worked out here on their own: the
// Italian way of writing them, and where a text breaks it.
namespace riapri::test {

// A figure as an Italian office writes it: a dot between thousands, a comma before at most
// `decimals` decimals, trailing zeros dropped.
inline std::string italian(double value, int decimals = 3) {
    char plain[400];
    std::snprintf(plain, sizeof plain, "%.*f", decimals, std::fabs(value));
    std::string whole = plain;
    std::string fraction;
    if (const auto point = whole.find('.'); point != std::string::npos) {
        fraction = whole.substr(point + 1);
        whole.erase(point);
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    }
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += '.';
        grouped += whole[i];
    }
    const bool zero = whole.find_first_not_of('0') == std::string::npos && fraction.empty();
    return (value < 0 && !zero ? "-" : "") + grouped + (fraction.empty() ? "" : "," + fraction);
}

// The same with its sign, as a difference: "+20", "-2.035", "0".
inline std::string signedItalian(double value) {
    const std::string written = italian(value);
    return value > 0 && written != "0" ? "+" + written : written;
}

// The text of an HTML page as a reader sees it: tags left out, the entities it uses turned into
// their characters.
inline std::string pageText(std::string page) {
    // The page's style sheet is no text anyone reads.
    for (auto style = page.find("<style>"); style != std::string::npos; style = page.find("<style>", style)) {
        page.erase(style, page.find("</style>", style) + 8 - style);
    }
    std::string text;
    bool inTag = false;
    for (const char c : page) {
        if (c == '<') inTag = true;
        if (!inTag) text += c;
        if (c == '>') {
            inTag = false;
            text += ' ';
        }
    }
    // Every entity stands for one character that is no figure (a mark, a dash, an arrow).
    std::string read;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::size_t end = text[at] == '&' ? text.find(';', at) : std::string::npos;
        if (end != std::string::npos && end - at <= 8) {
            read += text.compare(at, end - at + 1, "&amp;") == 0 ? "&" : " ";
            at = end;
        } else {
            read += text[at];
        }
    }
    return read;
}

// The figures of `text` that are not written the Italian way. A figure is a run of digits,
// dots and commas standing alone; runs that touch a letter, an underscore, a slash, a backslash,
// a colon or an apostrophe are names, codes, paths, dates and times, not figures, nor are the ends of a range
// "01...05". The years in `years` are written as years. A correct figure has groups of three digits after its first one
// to three, a dot between them, and its decimals after a comma.
inline std::vector<std::string> notItalianFigures(const std::string& text, const std::vector<std::string>& years) {
    const auto joined = [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '/' || c == '\\' || c == ':' ||
               c == '\'' || static_cast<unsigned char>(c) >= 0x80;
    };
    const auto written = [](const std::string& figure) {
        std::size_t at = 0;
        if (figure.empty() || !std::isdigit(static_cast<unsigned char>(figure[0]))) return false;
        while (at < figure.size() && std::isdigit(static_cast<unsigned char>(figure[at]))) ++at;
        if (at > 3 || (at > 1 && figure[0] == '0')) return false;
        while (at < figure.size() && figure[at] == '.') {
            std::size_t digits = 0;
            while (at + 1 + digits < figure.size() && std::isdigit(static_cast<unsigned char>(figure[at + 1 + digits])))
                ++digits;
            if (digits != 3) return false;
            at += 4;
        }
        if (at < figure.size() && figure[at] == ',') {
            std::size_t digits = 0;
            while (at + 1 + digits < figure.size() && std::isdigit(static_cast<unsigned char>(figure[at + 1 + digits])))
                ++digits;
            if (digits == 0) return false;
            at += 1 + digits;
        }
        return at == figure.size();
    };
    std::vector<std::string> wrong;
    std::size_t at = 0;
    while (at < text.size()) {
        if (!std::isdigit(static_cast<unsigned char>(text[at]))) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() &&
               (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' || text[end] == ',')) {
            if (text.compare(end, 2, "..") == 0) break;
            ++end;
        }
        std::string figure = text.substr(at, end - at);
        // Codes in a range ("01...05") are no figures either.
        const bool range = text.compare(end, 2, "..") == 0 || (at >= 2 && text.compare(at - 2, 2, "..") == 0);
        const bool alone = !range && (at == 0 || !joined(text[at - 1])) && (end >= text.size() || !joined(text[end]));
        // A full stop or a comma after a figure ends the sentence or the clause.
        while (!figure.empty() && (figure.back() == '.' || figure.back() == ',')) figure.pop_back();
        bool year = false;
        for (const std::string& y : years) year = year || figure == y;
        if (alone && !year && !written(figure)) wrong.push_back(figure);
        at = end;
        while (at < text.size() && (text[at] == '.' || text[at] == ',')) ++at;
    }
    return wrong;
}

}  // namespace riapri::test
