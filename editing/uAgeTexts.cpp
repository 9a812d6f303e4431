// Age texts and the date conflict test.
#include "editing/uAgeTexts.h"

#include "foundation/DateConvert.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"

using Tr::_;

namespace {

// The feminine form where the language file gives one, else the usual translation.
QString TranslateFor(const QString& Text, bool Feminine) {
  if (!Feminine) return _(Text);
  const QString feminine = TranslateFeminine(Text);
  return feminine == UnescapeTranslation(Text) ? _(Text) : feminine;
}

QStringList Numbers(const TAgeSpan& Span) {
  return {QString::number(Span.Years), QString::number(Span.Months), QString::number(Span.Days)};
}

// The three texts are: years, months and days; years and months; years alone.
QString SinceText(const TAgeSpan& Span, const char* const (&Texts)[3], bool Feminine) {
  const char* text = nullptr;
  if (Span.Years >= 1 && Span.Months >= 1 && Span.Days >= 1) text = Texts[0];
  else if (Span.Years >= 1 && Span.Months > 0) text = Texts[1];
  else if (Span.Years >= 1) text = Texts[2];
  if (!text) return QString();
  return SafeFormat(TranslateFor(QString::fromUtf8(text), Feminine), Numbers(Span));
}

QString LivedText(const TAgeSpan& Span, bool Feminine) {
  QString text = TranslateFor(QStringLiteral("Lived"), Feminine);
  if (Span.Years > 0) text += QLatin1Char(' ') + QString::number(Span.Years) + QLatin1Char(' ') + _("Year");
  if (Span.Months > 0) text += QLatin1Char(' ') + QString::number(Span.Months) + QLatin1Char(' ') + _("Month");
  if (Span.Days > 0) text += QLatin1Char(' ') + QString::number(Span.Days) + QLatin1Char(' ') + _("Day");
  return text;
}

}  // namespace

TToday TodayOf(const QDate& Day) {
  TToday today;
  today.Gregorian = Day.year() * 10000 + Day.month() * 100 + Day.day();
  MultiDate hijri;
  DateToHijri(DateTimeFromQDate(Day), hijri);
  today.Hijri = hijri.HYear * 10000 + hijri.HMonth * 100 + hijri.HDay;
  return today;
}

TAgeTexts ComputeAgeTexts(const TLifeDates& Dates, bool Feminine, const TToday& Today) {
  static const char* const kBorn[3] = {"Born %d year(s), %d month(s), %d day(s) ago",
                                       "Born %d year(s), %d month(s) ago", "Born %d year(s) ago"};
  static const char* const kDied[3] = {"Died %# year(s), %# month(s), %# day(s) ago",
                                       "Died %# year(s), %# month(s) ago", "Died %# year(s) ago"};
  TAgeTexts texts;
  const bool birthG = Dates.BirthG >= 1;
  const int birth = birthG ? Dates.BirthG : Dates.BirthH;
  if (birth != 0) {
    texts.SinceBirth = SpanBetween(birth, birthG ? Today.Gregorian : Today.Hijri);
    texts.BornSince = SinceText(texts.SinceBirth, kBorn, Feminine);
  }
  const bool deathG = Dates.DeathG >= 1;
  const int death = deathG ? Dates.DeathG : (Dates.DeathH > 0 ? Dates.DeathH : 0);
  if (death != 0) {
    texts.SinceDeath = SpanBetween(death, deathG ? Today.Gregorian : Today.Hijri);
    texts.DiedSince = SinceText(texts.SinceDeath, kDied, Feminine);
  }
  if (Dates.BirthG > 0 && Dates.DeathG > 0 && Dates.BirthG < Dates.DeathG)
    texts.Lived = LivedText(SpanBetween(Dates.BirthG, Dates.DeathG), Feminine);
  else if (Dates.BirthH > 0 && Dates.DeathH > 0 && Dates.BirthH < Dates.DeathH)
    texts.Lived = LivedText(SpanBetween(Dates.BirthH, Dates.DeathH), Feminine);
  return texts;
}

TDateConflict FindDateConflict(const TLifeDates& Dates) {
  if (Dates.BirthG > 0 && Dates.DeathG > 0)
    return Dates.DeathG < Dates.BirthG ? TDateConflict::Gregorian : TDateConflict::None;
  if (Dates.BirthH > 0 && Dates.DeathH > 0)
    return Dates.DeathH < Dates.BirthH ? TDateConflict::Hijri : TDateConflict::None;
  return TDateConflict::None;
}
