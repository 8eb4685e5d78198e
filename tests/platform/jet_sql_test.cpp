/*
 * Checks that translateJetSql turns Jet SQL text into SQLite text plus a list of parameter values,
 * and refuses what it cannot take. A parameterized table of Translation rows compares each result
 * field by field: the rewritten text, the literals lifted out as parameters in order, whether it
 * is a select, and the single table reported. Other tests check that statements differing only in
 * literals get one text, and that bracketedName round-trips any name through the translator.
 * Malformed or transaction-touching text must throw Error with errc::SyntaxError.
 */
#include "platform/db/jet_sql.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/error_codes.h"

namespace riapri::db {
namespace {

// Here jet is the input and sqlite the expected text, with each string or date literal replaced by
// ?. The parameters field holds the lifted values in the order they appear, and isSelect tells
// whether the statement reads rows. singleTable is the one plain table a select reads. In the rows
// it is empty for every non-select and for selects with an aggregate, distinct, several tables or
// a subquery.
struct Translation {
    const char* jet;
    const char* sqlite;
    std::vector<Value> parameters;
    bool isSelect;
    const char* singleTable;
};

// How the case is named wherever the test is listed or reported.
void PrintTo(const Translation& c, std::ostream* os) { *os << c.jet; }

class JetSqlTranslation : public ::testing::TestWithParam<Translation> {};

// Each row is translated on its own. The four fields are checked separately, so a failure shows
// which part of the translation differs.
TEST_P(JetSqlTranslation, GivesTheSqliteTextAndLiftsTheLiterals) {
    const Translation& row = GetParam();
    const TranslatedSql out = translateJetSql(row.jet);
    EXPECT_EQ(out.sql, row.sqlite);
    EXPECT_EQ(out.parameters, row.parameters);
    EXPECT_EQ(out.isSelect, row.isSelect);
    EXPECT_EQ(out.singleTable, row.singleTable);
}

// From the rows: "delete * from" loses the star and the blanks after it, so "DELETE\t*\n  FROM T"
// gives "DELETE\tFROM T". #12/31/2023# is read month first into a DateTime parameter. A bracketed
// name becomes double-quoted, with "]]" turned into "]" and each inner quote doubled. true and
// false become 1 and 0, but T.true stays a column name. & becomes ||, and numbers stay in the
// text. TOP n becomes a trailing LIMIT n after ORDER BY. Trailing semicolons and empty statements
// after them are dropped.
INSTANTIATE_TEST_SUITE_P(
    SystemTextsAndDialect, JetSqlTranslation,
    ::testing::Values(
        Translation{"delete * from MOV_MAG", "delete from MOV_MAG", {}, false, ""},
        Translation{"DELETE * From scadenziario WHERE scadenza<#12/31/2023#;",
                    "DELETE From scadenziario WHERE scadenza<?",
                    {Value(DateTime::date(2023, 12, 31))},
                    false,
                    ""},
        Translation{"delete * from [T_A]]B]", "delete from \"T_A]B\"", {}, false, ""},
        Translation{"delete * from [say \"hi\"]", "delete from \"say \"\"hi\"\"\"", {}, false, ""},
        Translation{"select sum(Qta) as QtaRecuperata from MOV_MAG where (MOV_MAG.CodArt='X' and MOV_MAG.Dep ='01')",
                    "select sum(Qta) as QtaRecuperata from MOV_MAG where (MOV_MAG.CodArt=? and MOV_MAG.Dep =?)",
                    {Value("X"), Value("01")},
                    true,
                    ""},
        Translation{"select TOP 1 TipoMov from MOV_MAG where TipoMov='RIAPERTURA'",
                    "select TipoMov from MOV_MAG where TipoMov=? LIMIT 1",
                    {Value("RIAPERTURA")},
                    true,
                    "MOV_MAG"},
        Translation{"select Tipo_Causale,Nome_Tabella_Archiviazione_dati_documento as tabella from CAUSALI where "
                    "Attivazione_causale=true",
                    "select Tipo_Causale,Nome_Tabella_Archiviazione_dati_documento as tabella from CAUSALI where "
                    "Attivazione_causale=1",
                    {},
                    true,
                    "CAUSALI"},
        Translation{"select * from AZIENDE where ID_Azienda='Azienda_10'",
                    "select * from AZIENDE where ID_Azienda=?",
                    {Value("Azienda_10")},
                    true,
                    "AZIENDE"},
        Translation{
            "select * from ANAG_ART order by CodArt", "select * from ANAG_ART order by CodArt", {}, true, "ANAG_ART"},
        Translation{
            "select progr_mov_mag from Contatori", "select progr_mov_mag from Contatori", {}, true, "Contatori"},
        Translation{"select * from system", "select * from system", {}, true, "system"},
        // Literals: quotes doubled inside, double-quoted strings, dates with a time, false.
        Translation{"select a from T where b='it''s' and c=\"say \"\"x\"\"\" and d=false",
                    "select a from T where b=? and c=? and d=0",
                    {Value("it's"), Value("say \"x\"")},
                    true,
                    "T"},
        Translation{"select a from T where d>=#1/2/2024 10:30:00#",
                    "select a from T where d>=?",
                    {Value(DateTime{2024, 1, 2, 10, 30, 0, false})},
                    true,
                    "T"},
        // Numbers stay in the text: ORDER BY 1 keeps its meaning.
        Translation{"select a, b from T order by 1", "select a, b from T order by 1", {}, true, "T"},
        Translation{"select T.true from T", "select T.true from T", {}, true, "T"},
        Translation{"select count(*) from T", "select count(*) from T", {}, true, ""},
        Translation{"select distinct a from T", "select distinct a from T", {}, true, ""},
        Translation{"select a from T, U", "select a from T, U", {}, true, ""},
        Translation{"select a from T inner join U on T.x=U.x", "select a from T inner join U on T.x=U.x", {}, true, ""},
        Translation{"select a from T where a in (select a from U)",
                    "select a from T where a in (select a from U)",
                    {},
                    true,
                    ""},
        Translation{
            "select a from [My Table] m where a=1", "select a from \"My Table\" m where a=1", {}, true, "My Table"},
        Translation{"update T set a='x' ;  ; ", "update T set a=?", {Value("x")}, false, ""},
        // Inside a string literal, nothing is read as SQL.
        Translation{"select a from T where b='#1/1/2024#' or c='[x]' or d='a;b' or e='--' or f='/*'",
                    "select a from T where b=? or c=? or d=? or e=? or f=?",
                    {Value("#1/1/2024#"), Value("[x]"), Value("a;b"), Value("--"), Value("/*")},
                    true,
                    "T"},
        Translation{"select a from T where b='''' and c=\"\"\"\"",
                    "select a from T where b=? and c=?",
                    {Value("'"), Value("\"")},
                    true,
                    "T"},
        Translation{
            "select a from T where b='true & false'", "select a from T where b=?", {Value("true & false")}, true, "T"},
        Translation{"select [Cod Art], [Qta;1] from [Mov Mag] where [Cod Art]='x' order by [Cod Art]",
                    "select \"Cod Art\", \"Qta;1\" from \"Mov Mag\" where \"Cod Art\"=? order by \"Cod Art\"",
                    {Value("x")},
                    true,
                    "Mov Mag"},
        Translation{"select a & '-' & b as c from T", "select a || ? || b as c from T", {Value("-")}, true, "T"},
        // delete * from in any letter case and spacing.
        Translation{"Delete * From T", "Delete From T", {}, false, ""},
        Translation{"DELETE\t*\n  FROM T", "DELETE\tFROM T", {}, false, ""},
        Translation{"delete *from T", "delete from T", {}, false, ""},
        Translation{"delete from T where a=1", "delete from T where a=1", {}, false, ""},
        // TOP goes to the end, after ORDER BY.
        Translation{"select top 2 a from T order by a desc", "select a from T order by a desc LIMIT 2", {}, true, "T"},
        Translation{"SELECT TOP 1 * FROM T WHERE a='x' ORDER BY b;",
                    "SELECT * FROM T WHERE a=? ORDER BY b LIMIT 1",
                    {Value("x")},
                    true,
                    "T"},
        Translation{"select distinct top 3 a from T", "select distinct a from T LIMIT 3", {}, true, ""}));

// Once the literals leave the text, the two statements give identical sql and differ only in their
// parameters. The second also shows 'O''B' read back as O'B.
TEST(JetSqlTranslation, StatementsThatDifferOnlyInLiteralsShareOneText) {
    const auto first = translateJetSql("select sum(Qta) as Q from MOV_MAG where (CodArt='A' and Dep ='01')");
    const auto second = translateJetSql("select sum(Qta) as Q from MOV_MAG where (CodArt='O''B' and Dep ='02')");
    EXPECT_EQ(first.sql, second.sql);
    EXPECT_EQ(second.parameters, (std::vector<Value>{Value("O'B"), Value("02")}));
}

// The names include "]", ";", "--", quotes, a date and a trailing blank. Each must come back as
// one double-quoted SQLite identifier holding exactly that name, with no parameters. So nothing
// inside the brackets is read as SQL.
TEST(JetSqlTranslation, ABracketedNameIsReadBackAsExactlyThatName) {
    for (const std::string name : {"T_FATTURE", "T_", "T_a]b", "T_]]", "T_x]; drop table ANAG_ART; --",
                                   "T_ 'q' \"d\" #1/1/2024#", "T_FATTURE "}) {
        SCOPED_TRACE(name);
        const TranslatedSql out = translateJetSql("delete * from " + bracketedName(name));
        std::string quoted = "\"";
        // Builds the expected identifier by doubling each '"' and keeping every other byte as it
        // is.
        for (const char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        EXPECT_EQ(out.sql, "delete from " + quoted + "\"");
        EXPECT_TRUE(out.parameters.empty());
    }
}

// Every text here must throw Error numbered errc::SyntaxError. Besides those already commented,
// #13/45/2023# is not a date, #12/31/2023 lacks its closing #, and TOP takes only a plain count.
// Blank text is refused too. A statement hidden behind a semicolon or after "--" is still refused,
// not ignored.
TEST(JetSqlTranslation, RefusesMalformedText) {
    const char* const refused[] = {
        "delete * from T; delete * from U",  // a second statement
        "select a from T where b='open",     // unclosed literal
        "delete * from [T",                  // unclosed bracket
        "select a from T where d<#13/45/2023#",
        "select a from T where d<#12/31/2023",
        "select TOP x a from T",
        "select TOP 10 PERCENT a from T",
        "   ",
        "select a from T; drop table T",
        "select a from T where b='x';delete * from T",
        "delete * from T;;x",
        "delete * from T -- ; delete * from U",
        // Statements that would end, begin or widen the layer's own transactions and files.
        "commit",
        "ROLLBACK",
        "begin transaction",
        "end",
        "savepoint s",
        "release s",
        "attach 'other.mdb' as other",
        "detach other",
        "pragma journal_mode=wal",
        "vacuum",
    };
    // If nothing is thrown, ADD_FAILURE records it and the loop goes on to the next text. An Error
    // with another number fails the EXPECT_EQ. An exception of any other type escapes the catch
    // and ends the test.
    for (const char* text : refused) {
        try {
            translateJetSql(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const Error& error) {
            EXPECT_EQ(error.number(), errc::SyntaxError) << text;
        }
    }
}

}  // namespace
}  // namespace riapri::db
