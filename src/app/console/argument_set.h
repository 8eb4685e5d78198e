#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace riapri {

// A program's arguments, each declared once and read by CLI11 both to parse a command line and to
// write the help. A line names one mode at most (none: the program's default mode); each option goes
// with some of the modes; an overriding argument (--help) wins over whatever else the line holds.
// Adding a mode or an option is one declaration; what it sets is the caller's business.
class ArgumentSet {
public:
    struct Declaration {
        std::string name;         // "--source"
        std::string value;        // the value after it as the help shows it ("LOCAL|SERVER"; "[COPY]" when it
                                  // may be left out), or empty for none
        std::string description;  // one paragraph, wrapped by the help
    };
    using Given = std::function<void(const std::string& value)>;

    // `program` as the usage shows it, and what it does when the line names no mode.
    ArgumentSet(std::string program, std::string defaultMode);
    ~ArgumentSet();
    ArgumentSet(const ArgumentSet&) = delete;
    ArgumentSet& operator=(const ArgumentSet&) = delete;

    // Found anywhere on the line, even where a value was due; the first one declared wins.
    void overriding(const Declaration& declaration, const std::function<void()>& given);
    // `given` gets the value after the mode (empty when there is none). `qualifies` names the modes
    // this one may also come with, as an option of theirs: the line's mode is then the other one, and
    // both `given` are called, the other mode's first.
    void mode(const Declaration& declaration, const Given& given, std::vector<std::string> qualifies = {});
    // `modes` names the modes it goes with (a qualifying mode among them); `withoutMode` is added to the explanation
    // when it comes with no mode at all. `given` gets the value after it, each one in turn when it is given more than
    // once. `valueIn` gives, per mode, the value as that mode's usage line shows it where the mode takes less than the
    // declaration says (one company where others take a list).
    void option(const Declaration& declaration, std::vector<std::string> modes, const Given& given,
                std::string withoutMode = {}, std::map<std::string, std::string> valueIn = {});

    // Reads the arguments, the program's own name left out: calls the mode's `given`, then each
    // option's in the order declared, and raises riapri::Error (InvalidArgument) naming the argument
    // that is wrong. A `given` may raise it too, for a value it does not take.
    void read(const std::vector<std::string>& arguments) const;

    // The usage lines, `about`, every argument with its description, then `footer`.
    std::string help(const std::string& about, const std::string& footer) const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace riapri
