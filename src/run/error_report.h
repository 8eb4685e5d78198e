#pragma once

#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace riapri {

class RunContext;

// The message of a trapped failure: "Error " + number + " (" + description + ") in procedure " +
// procedure + " of Form frmRiapri", in a box with an OK button, no icon and no title. A failure
// that is not a riapri::Error is reported as an engine failure with its own text. Inside a
// company's work (see CompanyAtWork) the description names the company; a refused login names
// the setting that gives the password. Returns the text shown, for the run's report.
std::string reportError(RunContext& ctx, std::string_view procedure, const std::exception& failure);

// The failure as a riapri::Error whose description also says what it concerns ("... - folder
// X"), so the operator knows which file or folder to look at. Never given a connection string:
// the subject is built from paths alone, so no password can reach the text.
Error addSubject(const std::exception& failure, std::string_view subject);

// Runs `work`; a failure it raises leaves with `subject` added to its description.
template <class Work>
decltype(auto) withSubject(std::string_view subject, Work&& work) {
    try {
        return work();
    } catch (const std::exception& failure) {
        throw addSubject(failure, subject);
    }
}

// A file or folder of the suite as a subject: what it is, its path and the host path that was
// looked at for it.
std::string lookedFor(std::string_view what, std::string_view windowsPath);
// Added to subjects on drive C:: the setting that chooses the folder standing for drive C:.
std::string driveCSetting();
// The same, only when one of `windowsPaths` lies on drive C: and is missing there; empty
// otherwise: where everything of drive C: was found, the setting is no help.
std::string driveCSettingWhereMissing(std::initializer_list<std::string_view> windowsPaths);
// The subject of the system database and the workgroup file beside it, as every mode names them.
std::string systemDatabaseSubject();

// The description of a failure as every mode shows it: a refused login also names the setting
// that gives the password.
std::string explainedDescription(const Error& error);

// When no company has an archive of the closing year: the archives looked for and the setting
// that chooses the year, for an installation whose root is `rootPath`.
std::string noClosingArchive(std::string_view rootPath, int closingYear);

// While it lives, every failure reported names the company whose work is going on.
class CompanyAtWork {
public:
    CompanyAtWork(RunContext& ctx, int companyNumber);
    CompanyAtWork(const CompanyAtWork&) = delete;
    CompanyAtWork& operator=(const CompanyAtWork&) = delete;
    ~CompanyAtWork();

private:
    RunContext& ctx_;
    int previous_;
};

}  // namespace riapri
