// Later and earlier moves of deadlines in seven languages, with amounts and units.
#include <gtest/gtest.h>

#include "capture/bulk_command_parser.h"
#include "capture_test_support.h"

namespace velmora {

inline std::ostream& operator<<(std::ostream& os, const RelativeShift& s) {
    return os << '{' << s.amount << ' ' << rawValue(s.unit).data() << " \"" << s.label.toStdString() << '"'
              << (s.explicit_ ? " explicit" : "") << '}';
}

namespace {
using namespace Qt::StringLiterals;
using Unit = RelativeShift::Unit;

TEST(BulkParserShifts, DirectionAmountUnitAndLabel) {
    const std::vector<std::pair<QString, std::optional<RelativeShift>>> cases{
        {u"posticipa di 2 giorni le attività in ritardo"_s, RelativeShift{2, Unit::day, u"2 days later"_s, true}},
        {u"rimanda di una settimana"_s, RelativeShift{1, Unit::week, u"1 week later"_s, true}},
        {u"anticipa di un’ora"_s, RelativeShift{-1, Unit::hour, u"1 hour earlier"_s, true}},
        {u"push back the tasks due today"_s, RelativeShift{1, Unit::day, u"1 day later"_s, false}},
        {u"bring forward by ten minutes"_s, RelativeShift{-10, Unit::minute, u"10 minutes earlier"_s, true}},
        {u"verschieben um 3 Wochen"_s, RelativeShift{3, Unit::week, u"3 weeks later"_s, true}},
        {u"posticipa di 0 giorni"_s, RelativeShift{1, Unit::day, u"1 day later"_s, true}},
        {u"sooner or later"_s, std::nullopt},
        {u"in 3 giorni"_s, std::nullopt},
        {u"postpone by a couple of days"_s, RelativeShift{1, Unit::day, u"1 day later"_s, false}},
        {u"rimanda di 2 mesi"_s, RelativeShift{2, Unit::month, u"2 months later"_s, true}},
        {u"3 Stunden später"_s, RelativeShift{3, Unit::hour, u"3 hours later"_s, true}},
        {u"aplazar 2 semanas"_s, RelativeShift{2, Unit::week, u"2 weeks later"_s, true}},
        {u"aplazar dos semanas"_s, RelativeShift{1, Unit::day, u"1 day later"_s, false}},
        {u"repousser de 2 jours"_s, RelativeShift{2, Unit::day, u"2 days later"_s, true}},
        {u"uitstellen met 4 dagen"_s, RelativeShift{4, Unit::day, u"4 days later"_s, true}},
        {u"adiantar 1 mês"_s, RelativeShift{-1, Unit::month, u"1 month earlier"_s, true}},
        {u"push out a couple weeks"_s, RelativeShift{2, Unit::week, u"2 weeks later"_s, true}},
        {u"sposta avanti di 45 min"_s, RelativeShift{45, Unit::minute, u"45 minutes later"_s, true}},
        {u"push back 2000000000000000000 weeks"_s,
         RelativeShift{2000000000000000000, Unit::week, u"2000000000000000000 weeks later"_s, true}},
        // Beyond 64 bits the digits read as one.
        {u"push back 99999999999999999999 days"_s, RelativeShift{1, Unit::day, u"1 day later"_s, true}},
        {u"buy milk tomorrow"_s, std::nullopt},
    };
    for (const auto& [sentence, shift] : cases) {
        SCOPED_TRACE(sentence.toStdString());
        EXPECT_EQ(BulkCommandParser::relativeShift(sentence), shift);
    }
}

TEST(BulkParserShifts, UnitsByTheirFirstLetters) {
    const std::vector<std::pair<QString, Unit>> cases{
        {u"min"_s, Unit::minute},      {u"minuti"_s, Unit::minute},  {u"ore"_s, Unit::hour},     {u"ora"_s, Unit::hour},
        {u"uren"_s, Unit::hour},       {u"heures"_s, Unit::hour},    {u"giorni"_s, Unit::day},   {u"tage"_s, Unit::day},
        {u"settimane"_s, Unit::week},  {u"semaines"_s, Unit::week},  {u"wochen"_s, Unit::week},  {u"mesi"_s, Unit::month},
        {u"mois"_s, Unit::month},      {u"maanden"_s, Unit::month},  {QString(), Unit::day},     {u"jours"_s, Unit::day},
    };
    for (const auto& [token, unit] : cases) {
        SCOPED_TRACE(token.toStdString());
        EXPECT_EQ(BulkCommandParser::shiftUnit(token), unit);
    }
}

}  // namespace
}  // namespace velmora
