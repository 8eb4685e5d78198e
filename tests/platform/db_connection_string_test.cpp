/*
 * Checks parseConnectionString on whole connection strings. A parameterised test compares each of
 * the five settings read against an expected ConnectionSettings, and a second test checks which
 * texts are refused, with which error number, and that the password never appears in the error.
 */
#include "platform/db/connection_string.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/error_codes.h"

namespace riapri::db {
namespace {

struct Parsed {
    const char* text;
    ConnectionSettings expected;
};

// How the case is named wherever the test is listed or reported.
void PrintTo(const Parsed& c, std::ostream* os) { *os << c.text; }

class ConnectionStringParsing : public ::testing::TestWithParam<Parsed> {};

// The settings are compared one by one, so a failure names the field that differs.
TEST_P(ConnectionStringParsing, ReadsEveryKey) {
    const ConnectionSettings got = parseConnectionString(GetParam().text);
    const ConnectionSettings& want = GetParam().expected;
    EXPECT_EQ(got.provider, want.provider);
    EXPECT_EQ(got.dataSource, want.dataSource);
    EXPECT_EQ(got.userId, want.userId);
    EXPECT_EQ(got.password, want.password);
    EXPECT_EQ(got.systemDatabase, want.systemDatabase);
}

// Expected settings are listed as provider, data source, user, password, system database; keys the
// settings do not hold, such as Mode and Engine Type, are accepted and leave unset fields empty.
INSTANTIATE_TEST_SUITE_P(
    Strings, ConnectionStringParsing,
    ::testing::Values(
        Parsed{"Provider=Microsoft.Jet.OLEDB.4.0;Password=kR482930tQ;User ID=Operatore;Data "
               "Source=C:\\Program Files (x86)\\Terval\\Struvia\\Dati\\system\\zeta.mdb;Persist Security "
               "Info=True;Jet OLEDB:System database=C:\\Program Files (x86)\\Terval\\Struvia\\dati\\system\\system.mdw",
               {"Microsoft.Jet.OLEDB.4.0", "C:\\Program Files (x86)\\Terval\\Struvia\\Dati\\system\\zeta.mdb",
                "Operatore", "kR482930tQ", "C:\\Program Files (x86)\\Terval\\Struvia\\dati\\system\\system.mdw"}},
        // Keys without regard to case, in another order, blanks around the parts, a final ';'.
        Parsed{" jet oledb:system DATABASE = c:\\w.mdw ; data source=c:\\a.mdb;USER id=u; password=p ;"
               "PROVIDER=microsoft.jet.oledb.4.0;",
               {"microsoft.jet.oledb.4.0", "c:\\a.mdb", "u", "p", "c:\\w.mdw"}},
        // Quoted values may hold ';' and their own quote doubled; the last of a repeated key counts.
        Parsed{"Provider=Microsoft.Jet.OLEDB.4.0;Password=\"a;b\"\"c\";Data Source='c:\\x;y.mdb';User ID=a;User ID=b",
               {"Microsoft.Jet.OLEDB.4.0", "c:\\x;y.mdb", "b", "a;b\"c", ""}},
        Parsed{"Provider=Microsoft.Jet.OLEDB.4.0;Mode=Share Deny None;Jet OLEDB:Engine Type=5;Data Source=c:\\d.mdb",
               {"Microsoft.Jet.OLEDB.4.0", "c:\\d.mdb", "", "", ""}}));

TEST(ConnectionStringParsing, RefusesOtherProvidersAndUnknownKeysWithoutShowingValues) {
    struct Refused {
        const char* text;
        long number;
    };
    // A missing or different provider gives ProviderNotFound; an unknown key, an unclosed quote or
    // a part without '=' gives EngineFailure.
    const Refused refused[] = {
        {"Password=secret1;Data Source=c:\\a.mdb", errc::ProviderNotFound},
        {"Provider=Microsoft.ACE.OLEDB.12.0;Password=secret1;Data Source=c:\\a.mdb", errc::ProviderNotFound},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Password=secret1;Colour=blue", errc::EngineFailure},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Password=\"secret1;Data Source=c:\\a.mdb", errc::EngineFailure},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Password secret1", errc::EngineFailure},
    };
    for (const auto& row : refused) {
        try {
            parseConnectionString(row.text);
            // Reached only when no error was thrown.
            ADD_FAILURE() << "accepted: " << row.text;
        } catch (const Error& error) {
            EXPECT_EQ(error.number(), row.number) << row.text;
            // The password must appear in neither the exception text nor the description.
            EXPECT_EQ(std::string(error.what()).find("secret1"), std::string::npos);
            EXPECT_EQ(error.description().find("secret1"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace riapri::db
