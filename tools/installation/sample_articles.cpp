/*
 * Builds the sample article rows of one company from the shared random stream. Names, units and
 * VAT codes come from fixed lists. A few article numbers get odd codes or missing values, so that
 * the archive holds those cases, and every price follows from one random standard cost.
 */
#include "sample_parts.h"

namespace riapri::installation::sample {

namespace {

constexpr const char* Items[] = {"Vite",    "Bullone",  "Dado",        "Rondella",        "Tassello",
                                 "Chiodo",  "Cerniera", "Maniglia",    "Lampadina",       "Cavo",
                                 "Tubo",    "Raccordo", "Guarnizione", "Nastro isolante", "Colla",
                                 "Vernice", "Pennello", "Martello",    "Cacciavite",      "Pinza"};
constexpr const char* Details[] = {"inox",
                                   "M6",
                                   "M8",
                                   "da 10 mm",
                                   "da 1 m",
                                   "per esterni",
                                   "in ottone",
                                   "in acciaio",
                                   "professionale",
                                   "ø 20 mm",
                                   "qualità extra",
                                   "confezione da 100"};
// Repeated entries weight the pick: PZ is drawn three times in six, and VAT code 22 three times in
// five.
constexpr const char* Units[] = {"PZ", "PZ", "PZ", "CF", "KG", "MT"};
constexpr const char* VatCodes[] = {"22", "22", "22", "10", "4"};

// The articles whose codes exercise the quoting and the case of the per-depot query.
std::string code(int number) {
    if (number == 3) return "ART'0003";
    if (number == 4) return "art00004";
    return sample::code("ART", number, 5);
}

}  // namespace

std::vector<ArticleRow> articles(RandomStream& random, int count) {
    std::vector<ArticleRow> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int number = 1; number <= count; ++number) {
        ArticleRow row;
        row.CodArt = code(number);
        // The description and the VAT code are drawn for every article, even when dropped, so the
        // missing description of article 8 and the missing VAT code of article 2 do not shift the
        // draws of later articles.
        std::string description = std::string(random.pick(Items)) + " " + random.pick(Details);
        if (number != 8) row.DescrArt = std::move(description);
        std::string vat = random.pick(VatCodes);
        if (number != 2) row.CodIva = std::move(vat);
        // Costs derive from standardCents in whole cents. 1000 gives CostoStandard 10.00,
        // CostoMedio drawn between 900 and 1100, CostoUltimo between 900 and 1200, and
        // PrezzoVendita 1400/100 = 14.00. Integer division truncates, so 55 gives 770/10 = 77, a
        // price of 0.77.
        const int standardCents = random.between(50, 20000);
        row.CostoStandard = standardCents / 100.0;
        row.CostoMedio = amount(random, standardCents * 9 / 10, standardCents * 11 / 10);
        row.CostoUltimo = amount(random, standardCents * 9 / 10, standardCents * 12 / 10);
        row.UnitaMisura = random.pick(Units);
        row.PrezzoVendita = (standardCents * 14 / 10) / 100.0;
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace riapri::installation::sample
