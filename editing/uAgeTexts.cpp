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

// The language's plural form of a count: Arabic tells one, two, few (3-10), many (11-99) and
// other (0 and the hundreds' first three); the others one and other.
QString PluralForm(int Count) {
  if (LanguageLocale().language() != QLocale::Arabic) return QLatin1String(Count == 1 ? "one" : "other");
  const int last = Count % 100;
  if (Count == 1) return QStringLiteral("one");
  if (Count == 2) return QStringLiteral("two");
  if (last >= 3 && last <= 10) return QStringLiteral("few");
  if (last >= 11) return QStringLiteral("many");
  return QStringLiteral("other");
}

QStringList Counts(const TAgeSpan& Span) {
  return {CountedText("%d year(s)", Span.Years), CountedText("%d month(s)", Span.Months),
          CountedText("%d day(s)", Span.Days)};
}

// A text of the age with its counts, and its form with the counts' own words ("Born %s ago"), used
// where the language file gives no translation.
struct TSinceText {
  const char* Source;
  const char* Counted;
};

// The three texts are: years, months and days; years and months; years alone.
QString SinceText(const TAgeSpan& Span, const TSinceText (&Texts)[3], bool Feminine) {
  const TSinceText* text = nullptr;
  if (Span.Years >= 1 && Span.Months >= 1 && Span.Days >= 1) text = &Texts[0];
  else if (Span.Years >= 1 && Span.Months > 0) text = &Texts[1];
  else if (Span.Years >= 1) text = &Texts[2];
  if (!text) return QString();
  const QString source = QString::fromUtf8(text->Source);
  QString format = TranslateFor(source, Feminine);
  if (format == UnescapeTranslation(source)) format = QString::fromUtf8(text->Counted);
  return SafeFormat(format, Counts(Span));
}

// "Lived" and the counts that are not zero, each joined to the one before it as the language
// joins two counts ("5 years and 2 months").
QString LivedText(const TAgeSpan& Span, bool Feminine) {
  const QString joint = TranslateInContext(QStringLiteral("%s %s"), QStringLiteral("lived"));
  const QStringList counts = Counts(Span);
  const int parts[3] = {Span.Years, Span.Months, Span.Days};
  QString lived;
  for (int i = 0; i < 3; ++i)
    if (parts[i] > 0) lived = lived.isEmpty() ? counts.at(i) : SafeFormat(joint, {lived, counts.at(i)});
  const QString text = TranslateFor(QStringLiteral("Lived"), Feminine);
  return lived.isEmpty() ? text : text + QLatin1Char(' ') + lived;
}

}  // namespace

QString CountedText(const char* Source, int Count) {
  const QString source = QString::fromUtf8(Source);
  const QString unescaped = UnescapeTranslation(source);
  QString text = TranslateInContext(source, QStringLiteral("plural ") + PluralForm(Count));
  if (text == unescaped) text = TranslateInContext(source, QStringLiteral("plural other"));
  if (text == unescaped) text = _(source);
  return SafeFormat(text, {QString::number(Count)});
}

TToday TodayOf(const QDate& Day) {
  TToday today;
  today.Gregorian = Day.year() * 10000 + Day.month() * 100 + Day.day();
  MultiDate hijri;
  DateToHijri(DateTimeFromQDate(Day), hijri);
  today.Hijri = hijri.HYear * 10000 + hijri.HMonth * 100 + hijri.HDay;
  return today;
}

TAgeTexts ComputeAgeTexts(const TLifeDates& Dates, bool Feminine, const TToday& Today) {
  static const TSinceText kBorn[3] = {{"Born %d year(s), %d month(s), %d day(s) ago", "Born %s, %s, %s ago"},
                                      {"Born %d year(s), %d month(s) ago", "Born %s, %s ago"},
                                      {"Born %d year(s) ago", "Born %s ago"}};
  static const TSinceText kDied[3] = {{"Died %# year(s), %# month(s), %# day(s) ago", "Died %s, %s, %s ago"},
                                      {"Died %# year(s), %# month(s) ago", "Died %s, %s ago"},
                                      {"Died %# year(s) ago", "Died %s ago"}};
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
